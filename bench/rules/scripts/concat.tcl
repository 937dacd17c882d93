# n string concatenations inside a proc; n is the first argument.
proc main {n} {
  set i 0
  set t ""
  while {$i < $n} {
    set t "${t}x"
    set i [expr {$i + 1}]
  }
  puts [string length $t]
}
main [lindex $argv 0]
