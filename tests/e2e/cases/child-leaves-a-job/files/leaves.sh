#!/bin/sh
# Ends at once, leaving behind a job that ignores the hang-up and writes to the terminal without end.
(trap '' HUP; exec yes left behind) &
exit 4
