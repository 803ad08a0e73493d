# The AppStream metainfo: its releases are the entries of the package's
# changelog (version, date and notes), its screenshots the pictures of the
# program in docs/screenshots at the address KRONVEL_SCREENSHOT_URL, which a
# distribution that keeps them elsewhere sets to its own.
set(KRONVEL_SCREENSHOT_URL "${KRONVEL_HOMEPAGE}screenshots" CACHE STRING
    "Where the metainfo says the screenshots of docs/screenshots are published")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${KRONVEL_PACKAGING_DIR}/deb/changelog)

# One <release> of each changelog entry, newest first.
function(kronvel_releases_of_changelog changelog_file out_variable)
  file(STRINGS ${changelog_file} lines ENCODING UTF-8)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(releases "")
  set(notes "")
  set(note "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^kronvel \\(([^)]+)\\)")
      set(version ${CMAKE_MATCH_1})
    elseif(line MATCHES "^  \\* (.*)$")
      if(note)
        string(APPEND notes "          <li>${note}</li>\n")
      endif()
      set(note "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^    (.*)$")
      string(APPEND note " ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
      if(note)
        string(APPEND notes "          <li>${note}</li>\n")
      endif()
      list(FIND months ${CMAKE_MATCH_2} month)
      math(EXPR month "${month} + 1")
      set(day ${CMAKE_MATCH_1})
      foreach(part month day)
        string(LENGTH "${${part}}" digits)
        if(digits EQUAL 1)
          set(${part} "0${${part}}")
        endif()
      endforeach()
      string(REPLACE "&" "&amp;" notes "${notes}")
      string(APPEND releases
        "    <release version=\"${version}\" date=\"${CMAKE_MATCH_3}-${month}-${day}\">\n"
        "      <description>\n        <p>Kronvel ${version}:</p>\n        <ul>\n${notes}        </ul>\n      </description>\n"
        "    </release>\n")
      set(notes "")
      set(note "")
    endif()
  endforeach()
  string(REGEX REPLACE "\n$" "" releases "${releases}")
  set(${out_variable} "${releases}" PARENT_SCOPE)
endfunction()

# The width and height of a PNG picture, from its header.
function(kronvel_png_size picture width_variable height_variable)
  file(READ ${picture} header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 32 8 width_hex)
  string(SUBSTRING "${header}" 40 8 height_hex)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  set(${width_variable} ${width} PARENT_SCOPE)
  set(${height_variable} ${height} PARENT_SCOPE)
endfunction()

kronvel_releases_of_changelog(${KRONVEL_PACKAGING_DIR}/deb/changelog KRONVEL_RELEASES)
kronvel_png_size(${PROJECT_SOURCE_DIR}/docs/screenshots/main-window-en.png
                 KRONVEL_SCREENSHOT_WIDTH KRONVEL_SCREENSHOT_HEIGHT)
configure_file(${KRONVEL_PACKAGING_DIR}/${KRONVEL_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/${KRONVEL_APP_ID}.metainfo.xml @ONLY)
