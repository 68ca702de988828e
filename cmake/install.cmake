# Installation and the Debian package.
#
#   bin/orxkeltools, bin/kelcache
#   libexec/orxkeltools/<command>   one link per command, to ../../bin/orxkeltools:
#                                   put this folder first on PATH to use the
#                                   command names (they would hide the system's
#                                   own ps, lspci, pkill, ... if they were in bin;
#                                   -DORXKEL_LINKS_IN_BIN=ON puts them there too)
#   share/man/man1, man5            orxkeltools(1), kelcache(1), orxkel-snapshot(5), gzipped
#   share/bash-completion/completions/orxkeltools (and kelcache, a link to it)
#   share/orxkeltools/examples      the example host: snapshot, cache file, corafs folder
#   share/doc/orxkeltools           README, the notes the manual pages name, the
#                                   copyright file and the changelog
#   share/lintian/overrides/orxkeltools   what the package does on purpose
#
# Everything is installed with fixed modes, and every date in the package is
# the commit's (SOURCE_DATE_EPOCH, set in CMakeLists.txt): two builds of one
# commit give the same package, byte for byte.

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS orxkeltools kelcache RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The links are made at configure time in the build tree, relative to where
# they are installed, and installed as links (so the manifest lists them).
set(ORXKEL_LINK_DIR ${CMAKE_INSTALL_LIBEXECDIR}/orxkeltools)
file(RELATIVE_PATH ORXKEL_LINK_TARGET /prefix/${ORXKEL_LINK_DIR} /prefix/${CMAKE_INSTALL_BINDIR}/orxkeltools)
set(ORXKEL_STAGED_LINKS ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${ORXKEL_STAGED_LINKS}/libexec ${ORXKEL_STAGED_LINKS}/bin)
foreach(cmd IN LISTS ORXKEL_COMMANDS)
  file(CREATE_LINK ${ORXKEL_LINK_TARGET} ${ORXKEL_STAGED_LINKS}/libexec/${cmd} SYMBOLIC)
  file(CREATE_LINK orxkeltools ${ORXKEL_STAGED_LINKS}/bin/${cmd} SYMBOLIC)
  list(APPEND ORXKEL_LIBEXEC_LINKS ${ORXKEL_STAGED_LINKS}/libexec/${cmd})
  list(APPEND ORXKEL_BIN_LINKS ${ORXKEL_STAGED_LINKS}/bin/${cmd})
endforeach()
install(FILES ${ORXKEL_LIBEXEC_LINKS} DESTINATION ${ORXKEL_LINK_DIR})
if(ORXKEL_LINKS_IN_BIN)
  install(FILES ${ORXKEL_BIN_LINKS} DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Manual pages and the changelog are installed gzipped (-n: no name or time
# in the header).
set(ORXKEL_GZIPPED)
foreach(doc IN ITEMS docs/man/orxkeltools.1 docs/man/kelcache.1 docs/man/orxkel-snapshot.5
                     cmake/debian/changelog)
  get_filename_component(name ${doc} NAME)
  set(gz ${CMAKE_BINARY_DIR}/gz/${name}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/gz
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${CMAKE_SOURCE_DIR}/${doc} ${gz}
    DEPENDS ${CMAKE_SOURCE_DIR}/${doc} VERBATIM)
  list(APPEND ORXKEL_GZIPPED ${gz})
endforeach()
add_custom_target(gzipped-docs ALL DEPENDS ${ORXKEL_GZIPPED})
install(FILES ${CMAKE_BINARY_DIR}/gz/orxkeltools.1.gz ${CMAKE_BINARY_DIR}/gz/kelcache.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/gz/orxkel-snapshot.5.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)

set(ORXKEL_COMPLETIONS ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES completion/orxkeltools.bash DESTINATION ${ORXKEL_COMPLETIONS} RENAME orxkeltools)
file(CREATE_LINK orxkeltools ${ORXKEL_STAGED_LINKS}/kelcache SYMBOLIC)
install(FILES ${ORXKEL_STAGED_LINKS}/kelcache DESTINATION ${ORXKEL_COMPLETIONS})

set(ORXKEL_EXAMPLES ${CMAKE_INSTALL_DATADIR}/orxkeltools/examples)
install(FILES examples/host.json ${CMAKE_BINARY_DIR}/examples/host.cache DESTINATION ${ORXKEL_EXAMPLES})
# The example's shell scripts are scripts: executable.
install(DIRECTORY examples/corafs DESTINATION ${ORXKEL_EXAMPLES}
        PATTERN "*.sh" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                   WORLD_READ WORLD_EXECUTE)
install(FILES README.md docs/snapshot-format.md docs/capture.md docs/simulator.md docs/statuses.md
              cmake/debian/copyright ${CMAKE_BINARY_DIR}/gz/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES cmake/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME orxkeltools)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orxkeltools)
set(CPACK_PACKAGE_VENDOR "orxkeltools")
# The project's own address, no person's.
set(CPACK_PACKAGE_CONTACT "orxkeltools maintainers <maintainers@orxkeltools.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "diagnostic commands for Orvik hosts, live or from saved cache files")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "One executable carries sixteen commands (ps, pidof, pgrep, pkill, lsof,"
    "userspaceof, lspci, pci-info, irqinfo, amldump, hwclock, uptime, halvex,"
    "bootOption, vdu, vdf) that read the kernel information tree of a host"
    "running the Orvik kernel: live on the host, or from a cache file on any"
    "Linux machine. kelcache makes cache files from JSON snapshots and from the"
    "Linux machine it runs on, and turns them back into snapshots.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "hwdata")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# cpack runs with the build's SOURCE_DATE_EPOCH, and dpkg-deb builds the final
# package from the one CPack makes (cmake/deb-finish.cmake says why).
configure_file(cmake/cpack-project.cmake.in ${CMAKE_BINARY_DIR}/CPackProject.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProject.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/deb-finish.cmake)
include(CPack)
