# n passes of a loop body that stores a call's result, taking a string and
# a remainder, in an array element chosen by a remainder and adds that
# element to a record's field (a dict), all inside a proc; n is the first argument.
proc f {w k} {
  return [expr {$k + 1}]
}
proc main {n} {
  set r [dict create x 0 y 0]
  set w "abc"
  set i 0
  while {$i < $n} {
    set a([expr {$i % 100}]) [f $w [expr {$i % 7}]]
    dict set r x [expr {[dict get $r x] + $a([expr {$i % 100}])}]
    incr i
  }
  puts [dict get $r x]
}
main [lindex $argv 0]
