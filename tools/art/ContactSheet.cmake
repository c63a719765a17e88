# Lays every generated picture out on one sheet, each scaled into a cell and labelled with its
# asset path, and draws the sheet. Run by the roost_contact_sheet target:
#   cmake -DASSETS=<build>/assets -DSHEET=<build>/contact-sheet.svg -DRSVG=rsvg-convert -P ContactSheet.cmake
# The sheet SVG sits above the assets folder because librsvg only loads images beside or below it.

file(GLOB_RECURSE pictures RELATIVE "${ASSETS}" "${ASSETS}/*.png")
list(SORT pictures)
get_filename_component(sheet_dir "${SHEET}" DIRECTORY)
file(RELATIVE_PATH assets_rel "${sheet_dir}" "${ASSETS}")

set(cell 176)
set(columns 8)
list(LENGTH pictures count)
math(EXPR rows "(${count} + ${columns} - 1) / ${columns}")
math(EXPR width "${columns} * ${cell}")
math(EXPR height "${rows} * (${cell} + 20)")

set(body "")
set(i 0)
foreach(picture IN LISTS pictures)
  math(EXPR x "(${i} % ${columns}) * ${cell}")
  math(EXPR y "(${i} / ${columns}) * (${cell} + 20)")
  math(EXPR ix "${x} + 8")
  math(EXPR iy "${y} + 8")
  math(EXPR ty "${y} + ${cell} + 10")
  math(EXPR tx "${x} + ${cell} / 2")
  math(EXPR size "${cell} - 16")
  string(REGEX REPLACE "\\.png$" "" label "${picture}")
  string(REGEX REPLACE "^Sprites/" "" label "${label}")
  string(APPEND body
    "  <rect x='${ix}' y='${iy}' width='${size}' height='${size}' rx='10' fill='#3a3f66'/>\n"
    "  <image x='${ix}' y='${iy}' width='${size}' height='${size}' href='${assets_rel}/${picture}'/>\n"
    "  <text x='${tx}' y='${ty}' font-family='DejaVu Sans' font-size='12' fill='#f4ead2' text-anchor='middle'>${label}</text>\n")
  math(EXPR i "${i} + 1")
endforeach()

file(WRITE "${SHEET}"
  "<svg xmlns='http://www.w3.org/2000/svg' width='${width}' height='${height}'>\n"
  "  <rect width='100%' height='100%' fill='#23264a'/>\n${body}</svg>\n")
string(REGEX REPLACE "\\.svg$" ".png" sheet_png "${SHEET}")
execute_process(COMMAND "${RSVG}" --format=png --output "${sheet_png}" "${SHEET}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "rsvg-convert could not draw the contact sheet ${SHEET}")
endif()
message(STATUS "Contact sheet: ${sheet_png} (${count} pictures)")
