# n string concatenations; n is the first argument.
set n [lindex $argv 0]
set i 0
set t ""
while {$i < $n} {
  set t "${t}x"
  set i [expr {$i + 1}]
}
puts [string length $t]
