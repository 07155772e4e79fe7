# The window (ui/, with its tests and benchmarks) and the program that shows
# it (app/varnel) reach the tag engine only through core: what they need of it (the field enums, the genre
# names, the record's facts) comes with core's headers. Fails, naming each
# line, when one of their files includes a header of tags/ itself.
#
#   cmake -DROOT=SOURCE_DIR -P NoEngineIncludes.cmake
if(NOT ROOT)
  message(FATAL_ERROR "ROOT (the source tree) is not set")
endif()
file(GLOB_RECURSE sources LIST_DIRECTORIES false
     ${ROOT}/ui/*.h ${ROOT}/ui/*.cpp ${ROOT}/app/varnel/*.h ${ROOT}/app/varnel/*.cpp)
if(NOT sources)
  message(FATAL_ERROR "no source of ui/ or app/varnel found under ${ROOT}")
endif()
set(found "")
foreach(source IN LISTS sources)
  file(RELATIVE_PATH name ${ROOT} ${source})
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]tags/")
  foreach(line IN LISTS lines)
    string(APPEND found "\n  ${name}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "include core's headers instead of the tag engine's:${found}")
endif()
