# n calls of a proc that takes a string and updates an element of an integer
# array and a field of a record (a dict), all inside a proc; n is the first argument.
proc note {s tallyName seenName k} {
  upvar 1 $tallyName t $seenName a
  dict incr t calls
  incr a(1) 2
  return [expr {$k + 1}]
}
proc main {n} {
  set tally [dict create calls 0 length 0]
  array set seen {0 0 1 0 2 0}
  set i 0
  while {$i < $n} {
    set i [note "abc" tally seen $i]
  }
  puts [expr {[dict get $tally calls] + $seen(1)}]
}
main [lindex $argv 0]
