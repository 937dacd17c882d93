# A loop of n integer additions; n is the first argument.
set n [lindex $argv 0]
set i 0
set s 0
while {$i < $n} {
  set s [expr {$s + 3}]
  set i [expr {$i + 1}]
}
puts $s
