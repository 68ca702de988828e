The Linux machine itself, live: --linux as the first argument under the own
name, ORXKEL_LINUX=1 for every name, and what wins over what (-c over
ORXKEL_LINUX over ORXKEL_SIMULATOR).  halvex -v stands in for any command:
on Linux it prints the kernel's release and build number.  The machine
writes are refused or have nothing to act on.

=== snapshot tiny
{"buildDate": "Nov 30 2026",
 "tree": {"system": {"version": {"product": "Orvik", "version": "9.1.0",
                                 "releaseLevel": "Release", "update": "0", "build": 42}}}}
=== case --linux reads this machine: its kernel's release and build number
mode: plain
value: LINUX sh -c 'printf "Linux %s build-%05d" "$(uname -r)" "$(uname -v | sed -n "s/^#\([0-9]*\).*/\1/p")"'
run: --linux halvex -v
exit: 0
--- stdout
@LINUX
=== case ORXKEL_LINUX=1 does the same under the own name
mode: plain
env: ORXKEL_LINUX=1
value: LINUX sh -c 'printf "Linux %s build-%05d" "$(uname -r)" "$(uname -v | sed -n "s/^#\([0-9]*\).*/\1/p")"'
run: halvex -v
exit: 0
--- stdout
@LINUX
=== case ORXKEL_LINUX=1 runs a command link live
mode: plain
env: ORXKEL_LINUX=1
exe: halvex
value: LINUX sh -c 'printf "Linux %s build-%05d" "$(uname -r)" "$(uname -v | sed -n "s/^#\([0-9]*\).*/\1/p")"'
argv: halvex -v
exit: 0
--- stdout
@LINUX
=== case -c wins over ORXKEL_LINUX
snapshot: tiny
env: ORXKEL_LINUX=1
run: halvex -v
exit: 0
--- stdout
Orvik 9.1.0 build-00042
=== case ORXKEL_LINUX wins over ORXKEL_SIMULATOR
snapshot: tiny
mode: sim
env: ORXKEL_LINUX=1
value: LINUX sh -c 'printf "Linux %s build-%05d" "$(uname -r)" "$(uname -v | sed -n "s/^#\([0-9]*\).*/\1/p")"'
run: halvex -v
exit: 0
--- stdout
@LINUX
=== case --linux wins over ORXKEL_SIMULATOR
snapshot: tiny
mode: sim
value: LINUX sh -c 'printf "Linux %s build-%05d" "$(uname -r)" "$(uname -v | sed -n "s/^#\([0-9]*\).*/\1/p")"'
run: --linux halvex -v
exit: 0
--- stdout
@LINUX
=== case ORXKEL_LINUX other than 1 changes nothing: the cache is still demanded
mode: plain
env: ORXKEL_LINUX=yes
run: halvex -v -l
exit: 1
--- stderr
error: must be invoked with cache when not on Nerio
=== case --linux without a command word is too few words, as -c FILE alone is
mode: plain
run: --linux
exit: 1
--- stderr
usage: orxkeltools -c cache function
  available functions:
   lspci
   ps
   hwclock
   halvex
   irqinfo
   bootOption
   amldump
   pci-info
   pidof
   userspaceof
   vdu
   lsof
   vdf
   pkill
   pgrep
   uptime
=== case --linux with -c after it: -c is looked up as the command
snapshot: tiny
mode: plain
run: --linux -c @CACHE halvex -v
exit: 1
--- stderr
usage: -c [options] [function] [arguments]
       or [function] [arguments]

Options:
   --cache, -c    Perform the operation on a given KEL cache file

Functions:
   lspci
   ps
   hwclock
   halvex
   irqinfo
   bootOption
   amldump
   pci-info
   pidof
   userspaceof
   vdu
   lsof
   vdf
   pkill
   pgrep
   uptime
=== case --linux after -c FILE is looked up as the command
snapshot: tiny
run: --linux halvex -v
exit: 1
--- stderr
usage: --linux [options] [function] [arguments]
       or [function] [arguments]

Options:
   --cache, -c    Perform the operation on a given KEL cache file

Functions:
   lspci
   ps
   hwclock
   halvex
   irqinfo
   bootOption
   amldump
   pci-info
   pidof
   userspaceof
   vdu
   lsof
   vdf
   pkill
   pgrep
   uptime
=== case under a link --linux is the command's own argument: the cache is still demanded
mode: plain
exe: halvex
argv: halvex --linux -v -l
exit: 1
--- stderr
error: must be invoked with cache when not on Nerio
=== case the run is live: pkill and vdu do not refuse a cache
mode: plain
run: --linux vdu -u
exit: 0
--- stdout
No unlinked files.
=== case hwclock -t never sets this machine's clock: Read only
mode: plain
run: --linux hwclock -t 10:00:00
exit: 1
--- stdout
KEL_Set error: 0xbad000c
=== case hwclock -d is refused the same way
mode: plain
env: ORXKEL_LINUX=1
run: hwclock -d 01/02/2030
exit: 1
--- stdout
KEL_Set error: 0xbad000c
=== case bootOption: no switches set, and no boot option files
mode: plain
run: --linux bootOption -a -b -C
exit: 0
--- stdout
FS Check : 0
Audit Mode : 0
Booted after rollback : 0
Boot Option Files : 
=== case bootOption -c: a file Linux does not have
mode: plain
run: --linux bootOption -c boot.cfg
exit: 1
--- stdout
Invalid boot option file name boot.cfg
