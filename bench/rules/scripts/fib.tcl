# fib(n) by plain recursion, called once from a proc; n is the first argument.
proc fib {n} {
  if {$n < 2} {return $n}
  return [expr {[fib [expr {$n - 1}]] + [fib [expr {$n - 2}]]}]
}
proc main {n} {
  puts [fib $n]
}
main [lindex $argv 0]
