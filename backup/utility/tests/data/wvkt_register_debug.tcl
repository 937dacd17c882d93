#Tamber7 Vaultkeep
#Tcl script to invoke TAMBER7 WVK in batch mode
set env(NLS_LANG) american
set env(NLS_DATE_FORMAT) {MM/DD/YYYY HH24:MI:SS}

# BEGIN INSTALL SECTION

proc unix {} {
   if { [ file exists /tmp ] } {
       return 1
   }
   return 0
}
proc nt {} {
   if { [ file exists C:\ ] } {
       return 1
   }
   return 0
}
proc fixpath {path} {
    if { [nt] }  {
        regsub -all {/} $path {\\} p
        regsub -all {\\\\} $p {\\} p
        regsub -all {\\} $p {\\\\} p
        return "$p"
    }
    return "$path"
}
proc copyfile { old new } {
    # $new can be a directory
    if { [nt] } {
        exec copy [fixpath $old] [fixpath $new]
        return
    }
    if { [unix] } {
        exec cp [fixpath $old] [fixpath $new]
        return
    }
    file copy $old $new
}

if { [catch {set env(TAMBER_HOME)}] } {
    set env(TAMBER_HOME) $qmrmsg(qmrhome)
}
set file [lindex $qmrmsg(qmrinput) 0]
set dst $env(TAMBER_HOME)/[NETWORK]/agent/jobs/tamber/rdbms/backup/scommon.tcl
if { [file exists $dst] == 0 } {
    puts "Copying $file to $dst"
    copyfile $file $dst
}
set qmrmsg(qmrinput) [lrange $qmrmsg(qmrinput) 1 end]
set file [lindex $qmrmsg(qmrinput) 0]
set dst $env(TAMBER_HOME)/[NETWORK]/agent/jobs/tamber/rdbms/backup/common.tcl
if { [file exists $dst] == 0 } {
    puts "Copying $file to $dst"
    copyfile $file $dst
}
set qmrmsg(qmrinput) [lrange $qmrmsg(qmrinput) 1 end]
set file [lindex $qmrmsg(qmrinput) 0]
set dst $env(TAMBER_HOME)/[NETWORK]/agent/jobs/tamber/rdbms/backup/wvk.tcl
if { [file exists $dst] == 0 } {
    puts "Copying $file to $dst"
    copyfile $file $dst
}
set qmrmsg(qmrinput) [lrange $qmrmsg(qmrinput) 1 end]
# END INSTALL SECTION

set notifytype event
set env(WPD_CAT_LOGIN) "$KYB_RC_USER/$KYB_RC_PASSWORD@$KYB_RC_SERVICE"
set env(WPD_DB_LOGIN) "$KYB_USER/$KYB_PASSWORD@$KYB_SERVICE"
set DEBUG on
set env(WPD_DEVDBG) 0xffffffff
set env(WVK_DEBUG) 0xffffffff
qmrjob /tamber/rdbms/backup/wvk
