# n calls of a small procedure, made inside a proc; n is the first argument.
proc next {x} {
  return [expr {$x + 3}]
}
proc main {n} {
  set i 0
  set s 0
  while {$i < $n} {
    set s [next $s]
    set i [expr {$i + 1}]
  }
  puts $s
}
main [lindex $argv 0]
