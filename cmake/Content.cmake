# The game's art, sound effects and music, made from the editable sources in the repository
# with the content tools (cmake/ContentTools.cmake):
#   assets-src/art/<asset path>.svg    -> <build>/assets/<asset path>.png   (rsvg-convert)
#   tools/sound/ (recipes in C++)      -> <build>/assets/Sounds/**.wav      (roost_sound)
#   assets-src/music/<name>.score      -> <build>/assets/<name>.ogg         (roost_music, fluidsynth)
# Every step is a custom command with its inputs as dependencies, so only what changed is redone.
# tools/art/README.md lists the pictures; tools/music/README.md describes the score format.

set(ROOST_CONTENT_WORK "${CMAKE_BINARY_DIR}/content")

find_program(ROOST_RSVG_CONVERT rsvg-convert)
if(NOT ROOST_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert was not found: it draws the game's pictures from their SVG "
    "sources. Install the Debian package librsvg2-bin (scripts/install-deps.sh installs it).")
endif()
find_program(ROOST_FLUIDSYNTH fluidsynth)
if(NOT ROOST_FLUIDSYNTH)
  message(FATAL_ERROR "fluidsynth was not found: it renders the game's music from its scores. "
    "Install the Debian package fluidsynth (scripts/install-deps.sh installs it).")
endif()
set(ROOST_SOUNDFONT "/usr/share/sounds/sf2/FluidR3_GM.sf2" CACHE FILEPATH
  "General MIDI sound font the music is rendered with")
if(NOT EXISTS "${ROOST_SOUNDFONT}")
  message(FATAL_ERROR "The sound font ${ROOST_SOUNDFONT} was not found: the music is rendered "
    "with it. Install the Debian package fluid-soundfont-gm (scripts/install-deps.sh installs it).")
endif()

set(content_outputs)

# Pictures: one SVG per picture, drawn at the size its width and height attributes give.
set(art_root "${CMAKE_SOURCE_DIR}/assets-src/art")
file(GLOB_RECURSE art_sources CONFIGURE_DEPENDS "${art_root}/*.svg")
foreach(svg IN LISTS art_sources)
  file(RELATIVE_PATH rel "${art_root}" "${svg}")
  string(REGEX REPLACE "\\.svg$" ".png" rel_png "${rel}")
  set(png "${ROOST_GENERATED_ASSETS}/${rel_png}")
  get_filename_component(png_dir "${png}" DIRECTORY)
  add_custom_command(OUTPUT "${png}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${png_dir}"
    COMMAND "${ROOST_RSVG_CONVERT}" --format=png --output "${png}" "${svg}"
    DEPENDS "${svg}"
    COMMENT "Drawing ${rel_png}"
    VERBATIM)
  list(APPEND content_outputs "${png}")
endforeach()

# Sound effects.
set(sound_stamp "${ROOST_CONTENT_WORK}/sounds.stamp")
add_custom_command(OUTPUT "${sound_stamp}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${ROOST_CONTENT_WORK}"
  COMMAND roost_sound "${ROOST_GENERATED_ASSETS}" "${sound_stamp}"
  DEPENDS roost_sound
  COMMENT "Synthesising the sound effects"
  VERBATIM)
list(APPEND content_outputs "${sound_stamp}")

# Music: score -> MIDI with a silent tail -> fluidsynth -> tail folded into the start -> Ogg.
file(GLOB music_scores CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets-src/music/*.score")
foreach(score IN LISTS music_scores)
  get_filename_component(song "${score}" NAME_WE)
  set(mid "${ROOST_CONTENT_WORK}/music/${song}.mid")
  set(render "${ROOST_CONTENT_WORK}/music/${song}.render.wav")
  set(loop_wav "${ROOST_CONTENT_WORK}/music/${song}.loop.wav")
  set(ogg "${ROOST_GENERATED_ASSETS}/${song}.ogg")
  add_custom_command(OUTPUT "${mid}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${ROOST_CONTENT_WORK}/music"
    COMMAND roost_music midi "${score}" "${mid}"
    DEPENDS roost_music "${score}"
    COMMENT "Writing ${song} as MIDI"
    VERBATIM)
  add_custom_command(OUTPUT "${render}"
    COMMAND "${ROOST_FLUIDSYNTH}" -n -i -q -r 44100 -O float -T wav -F "${render}"
            "${ROOST_SOUNDFONT}" "${mid}"
    DEPENDS "${mid}"
    COMMENT "Rendering ${song} with fluidsynth"
    VERBATIM)
  add_custom_command(OUTPUT "${ogg}" BYPRODUCTS "${loop_wav}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${ROOST_GENERATED_ASSETS}"
    COMMAND roost_music loop "${score}" "${render}" "${ogg}" "${loop_wav}"
    DEPENDS roost_music "${score}" "${render}"
    COMMENT "Looping ${song}"
    VERBATIM)
  list(APPEND content_outputs "${ogg}")
endforeach()

add_custom_target(roost_content ALL DEPENDS ${content_outputs})
# The game cannot start without its pictures and sounds: building the program (./play.sh builds
# only it) or the screenshot tool (scripts/screenshots.sh) makes them too.
add_dependencies(roost roost_content)
add_dependencies(roost_screens roost_content)

# A contact sheet of every picture, for looking the art over: cmake --build B --target
# roost_contact_sheet, then open B/contact-sheet.png.
add_custom_target(roost_contact_sheet
  COMMAND "${CMAKE_COMMAND}" -DASSETS=${ROOST_GENERATED_ASSETS}
          -DSHEET=${CMAKE_BINARY_DIR}/contact-sheet.svg -DRSVG=${ROOST_RSVG_CONVERT}
          -P "${CMAKE_SOURCE_DIR}/tools/art/ContactSheet.cmake"
  DEPENDS roost_content
  COMMENT "Drawing the contact sheet"
  VERBATIM)

# The content tests check the generated files, so the content is made first.
function(roost_content_wire_tests)
  if(TARGET roost_tools_tests)
    add_dependencies(roost_tools_tests roost_content)
  endif()
endfunction()
cmake_language(DEFER CALL roost_content_wire_tests)
