# Writes the AppStream metainfo from its template.
#
# AppStream takes a homepage and screenshots only as web addresses, so they are
# written when they are known: ZARMASA_HOMEPAGE is the project's page and
# ZARMASA_SCREENSHOT_URL the address where docs/images is published (the
# folder itself, e.g. .../raw/main/docs/images); without them they are left out.
#
# Included by the top-level CMakeLists.txt, or run as a script:
#   cmake -DOUT=file.xml -DPROJECT_VERSION=0.1.0 [-DZARMASA_HOMEPAGE=https://...]
#         [-DZARMASA_SCREENSHOT_URL=https://...] -P packaging/metainfo.cmake

function(zarmasa_write_metainfo out version homepage screenshot_url)
  set(screenshots
    "table-1280x720-open.png|Dice added from the bar, ready to throw"
    "table-720x1280-open.png|The table in a portrait window"
    "dice-kinds.png|Every die kind at rest"
    "themes.png|A d6 and a d20 in each of the fourteen skins")
  set(web "")
  if(homepage)
    string(APPEND web "  <url type=\"homepage\">${homepage}</url>\n")
  endif()
  if(screenshot_url)
    string(REGEX REPLACE "/+$" "" base "${screenshot_url}")
    string(APPEND web "  <screenshots>\n")
    set(kind " type=\"default\"")
    foreach(entry IN LISTS screenshots)
      string(REPLACE "|" ";" parts "${entry}")
      list(GET parts 0 file)
      list(GET parts 1 caption)
      string(APPEND web "    <screenshot${kind}>\n      <caption>${caption}</caption>\n"
                        "      <image>${base}/${file}</image>\n    </screenshot>\n")
      set(kind "")
    endforeach()
    string(APPEND web "  </screenshots>\n")
  endif()
  set(ZARMASA_METAINFO_WEB "${web}")
  set(PROJECT_VERSION "${version}")
  configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/org.zarmasa.Zarmasa.metainfo.xml.in" "${out}" @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  zarmasa_write_metainfo("${OUT}" "${PROJECT_VERSION}" "${ZARMASA_HOMEPAGE}" "${ZARMASA_SCREENSHOT_URL}")
endif()
