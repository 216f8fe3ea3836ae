# Run by `cmake --install` (and by cpack): installs the web player that the wasm preset built,
# the files its list names, when there is one. QUENDRAL_WEB_PLAYER_SOURCE and
# QUENDRAL_WEB_PLAYER_DESTINATION are set by the install rule that runs this script.
if(NOT EXISTS "${QUENDRAL_WEB_PLAYER_SOURCE}/player-files.txt")
  message(STATUS "Web player: not built (no ${QUENDRAL_WEB_PLAYER_SOURCE}/player-files.txt); "
                 "build the wasm preset first to install it")
  return()
endif()
file(STRINGS "${QUENDRAL_WEB_PLAYER_SOURCE}/player-files.txt" names)
set(files "${QUENDRAL_WEB_PLAYER_SOURCE}/player-files.txt")
foreach(name IN LISTS names)
  if(NOT name STREQUAL "")
    list(APPEND files "${QUENDRAL_WEB_PLAYER_SOURCE}/${name}")
  endif()
endforeach()
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${QUENDRAL_WEB_PLAYER_DESTINATION}" TYPE FILE
     FILES ${files})
