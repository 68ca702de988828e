kelcache's files and inputs: the modes of the files it writes, the most a
snapshot may be, NULs where a name or a path is expected, raw entries a
reader cannot take, and a cache read through a pipe.  Messages that quote a
member name with a NUL go through tr, so that the byte shows as '?'.

=== snapshot tiny
{"buildDate": "Nov 30 2026",
 "tree": {"system": {"version": {"product": "Orvik", "version": "9.1.0",
                                 "releaseLevel": "Release", "update": "0", "build": 42}}}}
=== case capture writes files for their owner alone, whatever the umask
exe: /bin/sh
argv: sh -c 'umask 0 && @BIN/kelcache capture -o c.cache 2>/dev/null && @BIN/kelcache capture --json -o c.json 2>/dev/null && echo old > old.cache && chmod 644 old.cache && @BIN/kelcache capture -o old.cache 2>/dev/null && stat -c %a c.cache c.json old.cache'
exit: 0
--- stdout
600
600
600
=== case build keeps the mode of the file it replaces
snapshot: tiny
exe: kelcache
setup: echo old > out.cache && chmod 640 out.cache
argv: kelcache build @CACHE.json -o out.cache
check: [ "$(stat -c %a out.cache)" = 640 ] && cmp -s out.cache @CACHE
exit: 0
=== case build gives a new file 0666 less the umask
snapshot: tiny
exe: /bin/sh
argv: sh -c 'umask 027 && @BIN/kelcache build @CACHE.json -o out.cache && stat -c %a out.cache'
exit: 0
--- stdout
640
=== case a snapshot file larger than 4 GiB is refused before it is read
mode: plain
exe: kelcache
setup: truncate -s 4294967297 big.json
argv: kelcache build big.json -o out.cache
timeout: 10
check: [ ! -e out.cache ]
exit: 1
--- stderr
kelcache: big.json: larger than 4 GiB, the most a snapshot may be
=== case so is one on standard input
mode: plain
exe: /bin/sh
setup: truncate -s 4294967297 big.json
argv: sh -c '@BIN/kelcache build - -o out.cache < big.json'
timeout: 10
check: [ ! -e out.cache ]
exit: 1
--- stderr
kelcache: standard input: larger than 4 GiB, the most a snapshot may be
=== case a NUL in a member name is refused with the whole name, wherever the name is
mode: plain
exe: /bin/sh
setup: printf '{"bu\\u0000ildDate": "x"}' > top.json
setup: printf '{"tree": {"system": {"bootOptionFiles": {"a\\u0000b": {"content": "x"}}}}}' > key.json
setup: printf '{"tree": {"world": {"1": {"info": {"worldId": 1, "type\\u0000x": 2}}}}}' > field.json
setup: printf '{"rawEntries": [{"key": "4c0100", "da\\u0000ta": "00"}]}' > raw.json
argv: sh -c 'for f in top key field raw; do @BIN/kelcache build $f.json -o $f.cache; echo "status $?"; done 2>&1 | tr "\000" "?"'
check: [ -z "$(ls *.cache 2>/dev/null)" ]
exit: 0
--- stdout
kelcache: /bu?ildDate: a member name with a NUL
status 1
kelcache: /tree/system/bootOptionFiles/a?b: a member name with a NUL
status 1
kelcache: /tree/world/1/info/type?x: a member name with a NUL
status 1
kelcache: /rawEntries/0/da?ta: a member name with a NUL
status 1
=== case a NUL in the simulator's root is refused
mode: plain
exe: kelcache
setup: printf '{"simulator": {"corafsRoot": "/tmp\\u0000/x"}}' > root.json
argv: kelcache build root.json -o out.cache
check: [ ! -e out.cache ]
exit: 1
--- stderr
kelcache: /simulator/corafsRoot: contains a NUL
=== case a raw entry whose key is shorter than an operation and a node is refused
mode: plain
exe: /bin/sh
setup: for k in "" 4c "4c 03"; do printf '{"rawEntries": [{"key": "%s", "data": "ffffffff"}]}' "$k" > "r${#k}.json"; done
argv: sh -c 'for n in 0 2 5; do @BIN/kelcache build r$n.json -o r$n.cache; echo "status $?"; done 2>&1'
check: [ -z "$(ls *.cache 2>/dev/null)" ]
exit: 0
--- stdout
kelcache: /rawEntries/0/key: shorter than an operation and a node (3 bytes)
status 1
kelcache: /rawEntries/0/key: shorter than an operation and a node (3 bytes)
status 1
kelcache: /rawEntries/0/key: shorter than an operation and a node (3 bytes)
status 1
=== case a raw entry of an operation and a node alone dumps and builds back
mode: plain
exe: /bin/sh
setup: printf '{"rawEntries": [{"key": "4c 03 00", "data": "ffffffff"}]}' > r.json
argv: sh -c '@BIN/kelcache build r.json -o r.cache && @BIN/kelcache verify r.cache > /dev/null && @BIN/kelcache dump r.cache > d.json && @BIN/kelcache build d.json -o d.cache && cmp r.cache d.cache && echo same'
exit: 0
--- stdout
same
=== case dump reads a cache through a pipe, as the tool does
snapshot: tiny
exe: /bin/sh
argv: sh -c 'cat @CACHE | @BIN/kelcache dump /dev/stdin > d.json && @BIN/kelcache build d.json -o d.cache && cmp @CACHE d.cache && echo same'
exit: 0
--- stdout
same
=== case dump of a FIFO without a writer ends at once
mode: plain
exe: kelcache
setup: mkfifo fifo
argv: kelcache dump @TMP/fifo
timeout: 10
exit: 1
--- stderr
kelcache: @TMP/fifo: Nothing was written to the pipe
