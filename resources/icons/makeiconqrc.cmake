# Build step (cmake -P): writes the resource list of the item icon bundle. Each row of the
# icon table gives one folder "icons/<number>/" holding the theme's full-colour pictures of
# that name at the small sizes (16 to 48 pixels); a picture drawn only at a larger size is
# taken at the smallest size there is. The count string goes in as "count".
#
# Variables: TABLE (icons.tsv), THEME (icon theme folder), COUNT_FILE, OUTPUT (.qrc file).
foreach(var TABLE THEME COUNT_FILE OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "makeiconqrc: ${var} is not set")
  endif()
endforeach()

set(small_sizes 16 22 24 32 48)
set(large_sizes 64 96 256 512)

file(STRINGS "${TABLE}" rows)
set(entries "")
foreach(row IN LISTS rows)
  if(row MATCHES "^#" OR row STREQUAL "")
    continue()
  endif()
  string(REPLACE "\t" ";" fields "${row}")
  list(GET fields 0 number)
  list(GET fields 2 picture)
  set(found FALSE)
  foreach(size IN LISTS small_sizes)
    file(GLOB pictures "${THEME}/${size}x${size}/*/${picture}.png")
    if(pictures)
      list(GET pictures 0 picture_file)
      string(APPEND entries "    <file alias=\"icons/${number}/${size}.png\">${picture_file}</file>\n")
      set(found TRUE)
    endif()
  endforeach()
  if(NOT found)
    foreach(size IN LISTS large_sizes)
      file(GLOB pictures "${THEME}/${size}x${size}/*/${picture}.png")
      if(pictures)
        list(GET pictures 0 picture_file)
        string(APPEND entries "    <file alias=\"icons/${number}/${size}.png\">${picture_file}</file>\n")
        set(found TRUE)
        break()
      endif()
    endforeach()
  endif()
  if(NOT found)
    message(FATAL_ERROR "makeiconqrc: the theme in ${THEME} has no picture named ${picture} (icon ${number})")
  endif()
endforeach()

file(WRITE "${OUTPUT}.new"
  "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/\">\n"
  "    <file alias=\"count\">${COUNT_FILE}</file>\n"
  "${entries}  </qresource>\n</RCC>\n")
# Keep the old file when nothing changed, so the bundle is not rebuilt for nothing.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
