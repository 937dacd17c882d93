# The job environment of the console agent. The agent sends the job on
# standard input as records "name length" + newline + bytes + newline, ending
# with "end"; logons arrive only this way.
fconfigure stdin -translation binary
set qmrmsg(qmrinput) {}
while {[gets stdin ::qmr_line] >= 0} {
    if {$::qmr_line eq "end"} break
    lassign [split $::qmr_line " "] ::qmr_name ::qmr_len
    set ::qmr_value [encoding convertfrom utf-8 [read stdin $::qmr_len]]
    read stdin 1
    switch -glob -- $::qmr_name {
        script  { set ::qmr_script $::qmr_value }
        home    { set qmrmsg(qmrhome) $::qmr_value }
        jobs    { set ::qmr_jobsdir $::qmr_value }
        input   { lappend qmrmsg(qmrinput) $::qmr_value }
        var.*   { set ::[string range $::qmr_name 4 end] $::qmr_value }
    }
}
unset -nocomplain ::qmr_line ::qmr_name ::qmr_len ::qmr_value
# The job's text is UTF-8 whatever the locale: its output, and what its
# commands and files read and write unless they ask for another encoding.
encoding system utf-8
fconfigure stdout -encoding utf-8
fconfigure stderr -encoding utf-8
set env(TAMBER_HOME) $qmrmsg(qmrhome)

# The agent's client home (the job scripts ask for it by this name).
proc TAMBER_HOME {} {
    return $::qmrmsg(qmrhome)
}

# Joins path parts.
proc concatname {parts} {
    return [file join {*}$parts]
}

# Ends the job as failed with the text as its output.
proc qmrfail {args} {
    puts [join $args " "]
    flush stdout
    exit 1
}

# The folder of the network software below the client home.
proc NETWORK {} {
    return network
}

# Runs a job of the agent's job library, e.g. "/tamber/rdbms/backup/wvk".
proc qmrjob {path args} {
    set parts [split [string trim $path /] /]
    if {[llength $parts] == 0 || [lsearch -exact $parts ..] >= 0} {
        qmrfail "qmrjob: \"$path\" is not a job of the agent"
    }
    set file [file join $::qmr_jobsdir {*}$parts].tcl
    if {![file isfile $file]} {
        qmrfail "qmrjob: the agent has no job \"$path\""
    }
    set ::qmr_jobargs $args
    uplevel #0 [list source $file]
}

# exec as usual; but for the client home's tools, which read the arguments
# that hold a logon's password from their standard input, those arguments
# stay off the command line, and the tool's output is answered even when it
# fails, so that the script can examine it.
namespace eval ::qmr {
    variable tools {plov plov80 backupts}
    # The older backup utility reads its logons from these variables; they
    # reach it on its standard input instead of its environment.
    variable logontools {wvk}
    variable logonvars {WPD_CAT_LOGIN WPD_DB_LOGIN}
}
rename exec ::qmr::exec_plain
proc exec {args} {
    set tool [lindex $args 0]
    set known [concat $::qmr::tools $::qmr::logontools]
    if {[lsearch -exact $known [file tail $tool]] >= 0 && ![file executable $tool]} {
        qmrfail "The tool \"[file tail $tool]\" is not installed: $tool is missing or cannot be run.\
The console puts plov, plov80, wvk and backupts into [file join $::qmrmsg(qmrhome) bin] when it starts."
    }
    if {[lsearch -exact $::qmr::logontools [file tail [lindex $args 0]]] >= 0} {
        return [::qmr::exec_logons {*}$args]
    }
    if {[lsearch -exact $::qmr::tools [file tail [lindex $args 0]]] < 0} {
        return [::qmr::exec_plain {*}$args]
    }
    set secrets {}
    foreach v {KYB_PASSWORD KYB_RC_PASSWORD} {
        if {[info exists ::$v] && [set ::$v] ne ""} { lappend secrets [set ::$v] }
    }
    set clean {}
    set moved {}
    set i 0
    foreach a $args {
        set c $a
        if {$i > 0} {
            foreach s $secrets { set c [string map [list $s ""] $c] }
        }
        if {$c ne $a} { lappend moved $i $a }
        lappend clean $c
        incr i
    }
    set ::env(TAMBER_ARGS_ON_STDIN) 1
    set rc [catch {open |[concat $clean [list 2>@1]] r+} f]
    unset ::env(TAMBER_ARGS_ON_STDIN)
    if {$rc} { error $f }
    fconfigure $f -translation binary
    foreach {i a} $moved {
        set b [encoding convertto utf-8 $a]
        puts -nonewline $f "arg $i [string length $b]\n$b\n"
    }
    puts -nonewline $f "end\n"
    flush $f
    chan close $f write
    set out [encoding convertfrom utf-8 [read $f]]
    # A tool that ended with an error status still answers its output; one
    # that was killed never finished its work, and the job fails.
    if {[catch {close $f} closed opts]} {
        set code [dict get $opts -errorcode]
        if {[lindex $code 0] eq "CHILDKILLED"} {
            error "[file tail [lindex $args 0]] was killed by [lindex $code 2] before it finished\n$out"
        }
    }
    return [string trimright $out "\n"]
}

# exec of a tool that takes the logon variables: the variables are taken out
# of the environment while the tool starts and sent on its standard input as
# records "env <name> <length>" + newline + bytes + newline, ending with
# "end". It fails as exec does, with the tool's output as the error.
proc ::qmr::exec_logons {args} {
    set moved {}
    foreach v $::qmr::logonvars {
        if {[info exists ::env($v)]} {
            lappend moved $v $::env($v)
            unset ::env($v)
        }
    }
    set cmd {}
    foreach a $args {
        if {$a ne "2>@1"} { lappend cmd $a }
    }
    set ::env(TAMBER_ARGS_ON_STDIN) 1
    set rc [catch {open |[concat $cmd [list 2>@1]] r+} f]
    unset ::env(TAMBER_ARGS_ON_STDIN)
    foreach {v value} $moved { set ::env($v) $value }
    if {$rc} { error $f }
    fconfigure $f -translation binary
    foreach {v value} $moved {
        set b [encoding convertto utf-8 $value]
        puts -nonewline $f "env $v [string length $b]\n$b\n"
    }
    puts -nonewline $f "end\n"
    flush $f
    chan close $f write
    set out [string trimright [encoding convertfrom utf-8 [read $f]] "\n"]
    if {[catch {close $f} closed opts]} {
        return -code error -errorcode [dict get $opts -errorcode] $out
    }
    return $out
}

if {[catch {uplevel #0 [list source $::qmr_script]} ::qmr_error]} {
    puts "The job script failed: $::qmr_error"
    flush stdout
    exit 2
}
flush stdout
exit 0
