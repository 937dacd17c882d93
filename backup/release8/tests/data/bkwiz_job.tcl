#Tamber Restore Steward
#Tcl script to invoke Tamber8 PLov in batch mode
set env(NLS_LANG) american
set env(NLS_DATE_FORMAT) "MON DD YYYY HH24:MI:SS"
set PLovScriptFile [lindex $qmrmsg(qmrinput) 0]
set TargetConnectStr "$KYB_USER/$KYB_PASSWORD@$KYB_SERVICE"
if [info exists env(TAMBER_HOME)] {
set env(TAMBER_HOME) [TAMBER_HOME]
}
set PLovexe [concatname [list $qmrmsg(qmrhome) bin plov]]
set result -1
set result [file exists $PLovexe]
if {$result <= 0} {
set PLovexe [concatname [list $qmrmsg(qmrhome) bin plov80]]
set outx [exec $PLovexe target $TargetConnectStr  cmdfile \\"$PLovScriptFile\\" nocatalog]
}
if {$result > 0} {
set outx [exec $PLovexe target $TargetConnectStr  cmdfile \"$PLovScriptFile\" nocatalog]
}
if {[regexp {PLOV-00569} $outx] == 1} {
	qmrfail $outx 
} else {
puts $outx
}
