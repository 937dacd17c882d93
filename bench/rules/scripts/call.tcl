# n calls of a small procedure; n is the first argument.
proc next {x} {
  return [expr {$x + 3}]
}
set n [lindex $argv 0]
set i 0
set s 0
while {$i < $n} {
  set s [next $s]
  set i [expr {$i + 1}]
}
puts $s
