Texts from outside the program never act: names, command lines, file names
and versions from the tree, the file system and cache files are shown with
each control byte (C0, DEL, each byte of a C1 control) and each byte that is
not valid UTF-8 as one '?', in rows and in messages; valid UTF-8 passes
unchanged and widths count bytes as before.  The tool's own bytes (ps -J's
line drawing) and raw-byte outputs (bootOption -C's contents) stay as they
are, and pgrep matches the raw bytes.

The texts: ESC ] 0;title BEL (a terminal title), ESC [2J (clear screen), a
line feed and a CR (forged rows), U+009B (C1 CSI, 0xc2 0x9b), DEL, invalid
bytes (0xff, the overlong 0xc0 0xaf, a surrogate 0xed 0xa0 0x80, 0xf4 0x90
0x80 0x80 beyond U+10FFFF, a truncated 0xe2 0x82) given as $raw, and valid
UTF-8 (U+00E9, U+20AC) that must pass.

=== snapshot hostile
{"buildDate": "Nov 30 2026",
 "tree": {
  "world": {
   "1": {"name": "\u001b]0;pwned\u0007idle", "info": {"worldId": 1, "type": 2}},
   "1001": {"name": "caf\u00e9\u20ac",
            "info": {"worldId": 1001, "userspaceId": 1, "cartelId": 1001, "type": 4}},
   "1002": {"name": {"$raw": "41ff42c0af43e282"},
            "info": {"worldId": 1002, "userspaceId": 1, "cartelId": 1002, "parentCartelId": 1001, "type": 4}},
   "1003": {"name": "a\nb\rc\u007f",
            "info": {"worldId": 1003, "userspaceId": 1, "cartelId": 1003, "parentCartelId": 1001, "type": 4}}},
  "sched": {"Vcpus": {
   "1001": {"stats": {"summaryStats": {"runState": 1}, "affinity": "0-3\u001b[5m", "stateTimes": {}}},
   "1002": {"stats": {"summaryStats": {"runState": 1}, "affinity": "\u00e9\u009b", "stateTimes": {}}}}},
  "userworld": {"cartel": {
   "1001": {"cmdline": "/bin/sh -c \u001b[2Jecho\nFAKE 1 root", "child": {},
            "fd": {"fds": {"3": {"type": "REG\u001b[2J",
                                 "description": "x\u001b]0;t\u0007\n1 root FAKE"}}},
            "mem": {"mmaps": {
             "0": {"kind": 2, "prot": 1, "fd": 3, "length": 4096, "description": "lib\u009b.so"},
             "1": {"$raw": "000000000000000000000000000000000000000000000000000000006c6962ff2e736f",
                   "kind": 2, "prot": 3, "fd": -1, "length": 8192}}}},
   "1002": {"cmdline": "sed\u009b31m x\ry \u00e9", "child": {}},
   "1003": {"cmdline": {"$raw": "63617420eda08020f490808020e282ac"}, "child": {}}}},
  "hardware": {
   "pci": {"seg": {"0": {"bus": {"0": {"slot": {"0": {"func": {"0": {"pciConfigHeader": {
     "vendor": "0x7777", "device": "0x0001", "classCode": "0x2000", "moduleId": 5,
     "deviceName": "eth\u001b[2J\u00e9"}}}}}}}}}},
   "cpu": {"cpuInfo": {"numCpus": 1}},
   "interrupts": {"cookieList": {
    "0x10": {"UsageStatus": {"deviceFlag": 1}, "PCPU": {"0": {"count": 5}},
             "ORXDevices": {"eth\u001b[2J": {}, "a\nb": {}}},
    "0x11": {"UsageStatus": {"deviceFlag": 1}, "PCPU": {"0": {"count": 6}},
             "ORXDevices": {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\u00e9": {}}}}}},
  "system": {
   "modules": {"5": {"general": {"name": "mod\u009b\n", "id": 5}}},
   "version": {"product": "Orvik\u001b]0;x\u0007", "version": "8.0\n1", "releaseLevel": "GA\u009b",
               "update": "1\r", "build": 42},
   "bootCmdLine": "vmlinuz\u001b[2J quiet\u009bx \u00e9",
   "bootOptionFiles": {"boot\u001b[2J.cfg": {"content": "a\u001b[2Jb\n"}},
   "corafs": {
    "tardisks": {"core\u001b[2J.tgz": {"stats": {"size": 4096, "bootModule": 1}},
                 "valid\u00e9.tgz": {"stats": {"size": 100}}},
    "ramdisks": {"r\nx": {"stats": {"minMiB": 1, "maxMiB": 2}},
                 "bad\u001b]0;t\u0007": {"stats": {"$status": "FAILURE"}}},
    "inodes": {"77": {"stats": {"unlinked": true, "size": 10, "name": "gone\u001b[2J\n"}}}}}}}
=== snapshot released extends hostile
{"tree": {"system": {"version": {"update": "0"}}}}
=== snapshot other-build
{"buildDate": "\u001b]0;x\u0007 \u00e9\u009b", "signature": "00000000000000000000000000000000",
 "tree": {}}
=== snapshot corafs
{"buildDate": "Nov 30 2026",
 "tree": {"system": {"corafs": {"tardisks": {}, "ramdisks": {"r\u001b[2J\u00e9": {}}}}},
 "simulator": {"corafsRoot": "@TMP/root", "corafsRules": [
   {"path": "", "kind": "ramdisk", "disk": "r\u001b[2J\u00e9", "flags": 64}]}}
=== case ps: names shown, the name column as wide as the longest name in bytes
snapshot: hostile
run: ps
exit: 0
--- stdout (escaped)
WID   CID   WorldName     
1     0     ?]0;pwned?idle
1001  1001  caf\xc3\xa9\xe2\x82\xac      
1002  1002  A?B??C??      
1003  1003  a?b?c?        

=== case ps -c -s: command lines and affinity texts shown
snapshot: hostile
run: ps -c -s
exit: 0
--- stdout (escaped)
WID   CID   WorldName       State   Wait    CPU   Command
1     0     ?]0;pwned?idle                  
1001  1001  caf\xc3\xa9\xe2\x82\xac        RUN     NONE    0-3?[5m  /bin/sh -c ?[2Jecho?FAKE 1 root
1002  1002  A?B??C??        RUN     NONE    \xc3\xa9??  sed??31m x?y \xc3\xa9
1003  1003  a?b?c?                            cat ??? ???? \xe2\x82\xac

=== case ps -J -c: the tree's own escape, shift-out and shift-in bytes stay, the texts are shown
snapshot: hostile
run: ps -J -c
exit: 0
--- stdout (escaped)
\x1b)0
  WID   CID   WorldName  Command
1
\x0em\x0f\x0eq\x0f1001  1001  caf\xc3\xa9\xe2\x82\xac  /bin/sh -c ?[2Jecho?FAKE 1 root
  \x0et\x0f\x0eq\x0f1002  1002  A?B??C??  sed??31m x?y \xc3\xa9
  \x0em\x0f\x0eq\x0f1003  1003  a?b?c?    cat ??? ???? \xe2\x82\xac

=== case pgrep -l: the first words shown
snapshot: hostile
run: pgrep -l .
exit: 0
--- stdout
1001 /bin/sh
1002 sed??31m
1003 cat
=== case pgrep -f -l matches the raw bytes (ESC is no '?') and shows the line
snapshot: hostile
run: pgrep -f -l '[^?]\[2J'
exit: 0
--- stdout
1001 /bin/sh -c ?[2Jecho?FAKE 1 root
=== case pkill: a refused signal's message shows the command line
snapshot: hostile
mode: sim
env: ORXKEL_SIGNAL_ANY=1
env: ORXKEL_SIGNAL_RECORD=@TMP
run: pkill -f FAKE
exit: 1
--- stderr
pkill: failed to kill /bin/sh -c ?[2Jecho?FAKE 1 root (1001): Is a directory
pkill: Failure
=== case lsof: world names, descriptor types and descriptions, mapping descriptions
snapshot: hostile
run: lsof
exit: 0
--- stdout (escaped)
Cartel    |      World name     |        Type         |   fd   |  Description     
----------+---------------------+---------------------+--------+------------------
1001        caf\xc3\xa9\xe2\x82\xac              REG?[2J                     3   x?]0;t??1 root FAKE
1001        caf\xc3\xa9\xe2\x82\xac              MMAP                        3   lib??.so (prot:R-/len:4096)
1001        caf\xc3\xa9\xe2\x82\xac              MMAP                       -1   lib?.so (prot:RW/len:8192)
=== case lspci -n: the kernel name
snapshot: hostile
run: lspci -n
exit: 0
--- stdout (escaped)
0000:00:00.0 Class 2000: 7777:0001 [eth?[2J\xc3\xa9]
=== case lspci -p: module and kernel names
snapshot: hostile
run: lspci -p
exit: 0
--- stdout (escaped)
Segm:Bu:De.F Vend:Dvid Subv:Subd ISA/irq/Vect P M Module       Name    
                                 Spawned bus                           
0000:00:00.0 7777:0001 0000:0000                U mod???       eth?[2J\xc3\xa9
=== case irqinfo: device names, cut at 63 bytes first (a split U+00E9 shows as '?')
snapshot: hostile
run: irqinfo
exit: 0
--- stdout
Cookie    PCPU  0 
0x0010:         5 ORX eth?[2J, ORX a?b
0x0011:         6 ORX xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx?
=== case vdf: disk names in rows and in messages, padded by bytes
snapshot: hostile
run: vdf
exit: 0
--- stdout (escaped)
Tardisk              1k-blocks      Used
core?[2J.tgz                 4         4
valid\xc3\xa9.tgz                  4         0
-----
Ramdisk              1k-blocks      Used Available Use% Mounted on
r?x                       2048         0      2048   0% --
--- stderr
KEL_Get error for 'bad?]0;t?' (Failure)
=== case halvex: product, version, release level and update
snapshot: hostile
run: halvex -v -l
exit: 0
--- stdout
Orvik?]0;x? 8.0?1 build-00042
Orvik?]0;x? 8.0?1 Update 1?
=== case halvex -l with an update of 0: the release level
snapshot: released
run: halvex -l
exit: 0
--- stdout
Orvik?]0;x? 8.0?1 GA??
=== case bootOption -k -o -m -b: kernel, options, modules and file names
snapshot: hostile
run: bootOption -k -o -m -b
exit: 0
--- stdout (escaped)
Kernel : vmlinuz?[2J
Options : quiet??x \xc3\xa9
Modules : core?[2J.tgz 
Boot Option Files : boot?[2J.cfg 
=== case bootOption -C: the file name is shown, its content is raw bytes
snapshot: hostile
mode: sim
run: bootOption -C
exit: 0
--- stdout (escaped)
Boot Option File Content boot?[2J.cfg : a\x1b[2Jb 
=== case vdu: paths and disk names
snapshot: corafs
mode: sim
setup: mkdir root && printf 12345 > "root/$(printf 'f\033]0;t\007\nx')"
run: vdu -a root
exit: 0
--- stdout (escaped)
For 'root/f?]0;t??x':
                       ramdisk r?[2J\xc3\xa9:            0
For 'root':
                       ramdisk r?[2J\xc3\xa9:            0		(    2 inodes)
=== case vdu -u: unlinked file names
snapshot: hostile
mode: sim
run: vdu -u
exit: 0
--- stdout
Unlinked files:
                             gone?[2J?:           10
Total unlinked files: 1
Size of unlinked files:  10
=== case the signature message shows the kernel's build date
snapshot: other-build
run: ps
exit: 1
--- stderr (escaped)
error: md5 signature mismatch with running orvik built on ?]0;x? \xc3\xa9?? (my build date: @BUILD_DATE)
=== case kelcache info shows the build date
snapshot: other-build
exe: kelcache
argv: kelcache info @CACHE
check: @BIN/kelcache info @CACHE | grep -qx 'build date:  ?\]0;x? é??'
check: ! @BIN/kelcache info @CACHE | grep -q "$(printf '\033')"
exit: 0
--- stdout (any)
=== case kelcache build names a JSON member shown
exe: kelcache
setup: printf '%s' '{"tree": {"world": {"1\u001b]0;pwned\u0007": {}}}}' > bad.json
argv: kelcache build @TMP/bad.json -o @TMP/bad.cache
exit: 1
--- stderr
kelcache: /tree/world/1?]0;pwned?: not an integer key
=== case kelcache dump writes DEL and C1 controls as \u escapes, and builds back the same file
snapshot: hostile
exe: kelcache
argv: kelcache dump @CACHE
check: @BIN/kelcache dump @CACHE > dump.json && grep -qF '"name": "a\nb\rc\u007f"' dump.json && grep -qF '"sed\u009b31m x\ry é"' dump.json
check: ! grep -q "$(printf '\177')" dump.json && ! grep -q "$(printf '\302\233')" dump.json
check: @BIN/kelcache build dump.json -o again.cache && cmp again.cache @CACHE
exit: 0
--- stdout (any)
