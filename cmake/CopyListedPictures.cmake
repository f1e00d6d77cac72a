# Copies the pictures a resource list names into a folder under their aliases and removes every
# other file there, so that the folder holds the list exactly, then touches a stamp.
#
#   cmake -DLIST=pictures.qrc -DDEST=folder -DSTAMP=file -P CopyListedPictures.cmake
cmake_minimum_required(VERSION 3.21)

get_filename_component(from ${LIST} DIRECTORY)
file(MAKE_DIRECTORY ${DEST})
file(STRINGS ${LIST} entries REGEX "<file alias=")
set(kept)
foreach(entry IN LISTS entries)
  if(NOT entry MATCHES "alias=\"([^\"/]+)\">([^<]+)</file>")
    message(FATAL_ERROR "${LIST}: cannot read the entry ${entry}")
  endif()
  file(COPY_FILE ${from}/${CMAKE_MATCH_2} ${DEST}/${CMAKE_MATCH_1} ONLY_IF_DIFFERENT)
  list(APPEND kept ${CMAKE_MATCH_1})
endforeach()
file(GLOB present RELATIVE ${DEST} ${DEST}/*)
foreach(name IN LISTS present)
  if(NOT name IN_LIST kept)
    file(REMOVE_RECURSE ${DEST}/${name})
  endif()
endforeach()
file(TOUCH ${STAMP})
