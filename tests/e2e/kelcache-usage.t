kelcache as a newcomer meets it: the usage text, which names the manual
pages, and a cache file given where a snapshot belongs, which is named as
such with the command that gives its snapshot.

=== snapshot tiny
{"buildDate": "Nov 30 2026",
 "tree": {"system": {"version": {"product": "Orvik", "version": "9.1.0",
                                 "releaseLevel": "Release", "update": "0", "build": 42}}}}
=== case --help: the usage text on standard output, naming the manual pages
exe: kelcache
argv: kelcache --help
exit: 0
--- stdout
usage: kelcache build SNAPSHOT.json -o FILE   make a cache file from a snapshot (- reads stdin)
       kelcache dump FILE                     write a cache file as a snapshot
       kelcache capture [-o FILE] [--json]    this Linux machine as a cache file or snapshot
       kelcache verify FILE                   check every byte of a cache file
       kelcache info FILE                     what a cache file holds, and for which build
       kelcache --version                     version, tree signature and build date
       kelcache --tool-build-date             the build date the tools carry
       kelcache --tool-signature              the tree signature the tools expect
       kelcache --help
Manual pages: kelcache(1), orxkel-snapshot(5) (the snapshot format), orxkeltools(1).
=== case an unknown command: the problem, then the usage text on standard error
exe: kelcache
argv: kelcache snapshot host.cache
exit: 2
--- stderr
kelcache: unknown command 'snapshot'
usage: kelcache build SNAPSHOT.json -o FILE   make a cache file from a snapshot (- reads stdin)
       kelcache dump FILE                     write a cache file as a snapshot
       kelcache capture [-o FILE] [--json]    this Linux machine as a cache file or snapshot
       kelcache verify FILE                   check every byte of a cache file
       kelcache info FILE                     what a cache file holds, and for which build
       kelcache --version                     version, tree signature and build date
       kelcache --tool-build-date             the build date the tools carry
       kelcache --tool-signature              the tree signature the tools expect
       kelcache --help
Manual pages: kelcache(1), orxkel-snapshot(5) (the snapshot format), orxkeltools(1).
=== case build of a cache file says what it is and how to get its snapshot, and writes nothing
snapshot: tiny
exe: kelcache
derive: MINE sh -c 'cp @CACHE me.cache && echo me.cache'
argv: kelcache build @MINE -o out.cache
check: [ ! -e out.cache ] && [ -z "$(ls -A | grep '^\.kelcache')" ]
exit: 1
--- stderr
kelcache: me.cache: a cache file, not a JSON snapshot (write its snapshot with: kelcache dump me.cache > SNAPSHOT.json)
=== case build of a cache file from standard input
snapshot: tiny
exe: /bin/sh
argv: sh -c '@BIN/kelcache build - -o out.cache < @CACHE'
check: [ ! -e out.cache ]
exit: 1
--- stderr
kelcache: standard input: a cache file, not a JSON snapshot (write its snapshot with: kelcache dump FILE > SNAPSHOT.json)
