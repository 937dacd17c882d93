# The console's copy job: copies the datafiles that the job's nine arguments
# name (the logon, the database and tablespace states, the tablespaces, their
# datafile counts, the datafiles, the destination, the copy method) with the
# client home's copy program. Every value goes to the program behind "=", so
# no name is taken for a redirection; the logon reaches it on its standard
# input. The job fails with the program's text when the copy fails.
source [file join [file dirname [info script]] scommon.tcl]
set backupts_program [kyb_program backupts]
if {![file executable $backupts_program]} {
    qmrfail "The copy job's program is not installed: $backupts_program"
}
if {[llength $argv] != 9} {
    qmrfail "The copy job needs 9 arguments, not [llength $argv]."
}
lassign $argv backupts_logon backupts_dbstate backupts_tsstate backupts_spaces backupts_counts \
    backupts_files backupts_dest backupts_method
set backupts_method [string trim $backupts_method]
# The command of the command method is the one element of its list.
if {$backupts_method eq "CopyFilesUsingCommand"} {
    set backupts_dest [lindex $backupts_dest 0]
}
if {$backupts_dest eq "\"\""} {
    set backupts_dest ""
}
set backupts_args [list =$backupts_logon =[string trim $backupts_dbstate \"] =[string trim $backupts_tsstate \"] \
    =$backupts_method =$backupts_dest]
foreach backupts_file $backupts_files {
    lappend backupts_args =$backupts_file
}
if {[catch {exec $backupts_program {*}$backupts_args} backupts_out]} {
    qmrfail $backupts_out
}
# The program answers its text whatever its status: a failed copy says so.
if {[string first "No backup was made." $backupts_out] >= 0} {
    qmrfail $backupts_out
}
puts $backupts_out
