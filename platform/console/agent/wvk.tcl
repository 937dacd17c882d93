# The older backup utility's job: runs the utility on the job's parameter
# file (the first input file) with the logons of WPD_CAT_LOGIN and WPD_DB_LOGIN.
source [file join [file dirname [info script]] scommon.tcl]
set wvk_program [kyb_program wvk]
if {![file executable $wvk_program]} {
    qmrfail "The older backup utility is not installed: $wvk_program"
}
set wvk_rc [catch {exec $wvk_program [lindex $qmrmsg(qmrinput) 0] 2>@1} wvk_out]
if {$wvk_rc} {
    qmrfail $wvk_out
}
puts $wvk_out
