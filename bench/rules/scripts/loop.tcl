# A loop of n integer additions inside a proc; n is the first argument.
proc main {n} {
  set i 0
  set s 0
  while {$i < $n} {
    set s [expr {$s + 3}]
    set i [expr {$i + 1}]
  }
  puts $s
}
main [lindex $argv 0]
