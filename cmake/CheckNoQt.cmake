# Fails when a core file includes a Qt header, in any spelling (<QString>, <QtCore/...>, <qt6/...>).
foreach(f IN LISTS FILES)
  file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|qt6?/|Qt[A-Za-z]*/)")
  if(lines)
    message(FATAL_ERROR "${f} includes a toolkit header: ${lines}")
  endif()
endforeach()
file(TOUCH "${STAMP}")
