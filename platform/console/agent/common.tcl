# Procedures shared by the agent's backup jobs.

# The path of a program of the client home's bin folder.
proc kyb_program {name} {
    global qmrmsg
    return [concatname [list $qmrmsg(qmrhome) bin $name]]
}
