# Start-up of the agent's backup jobs: the shared procedures.
source [file join [file dirname [info script]] common.tcl]
