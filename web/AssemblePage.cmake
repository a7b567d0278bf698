# Puts the page together: kelvara.html with the style sheet, the core's script
# and its wasm (base64), the worker's script and the page's script inline, so that the
# page is one file that loads nothing from elsewhere. The page's script is its
# modules (PAGE_DIR/js/, SCRIPTS in order, separated by commas), each a
# `const Name = (() => { ... })();` that uses the ones before it, joined in one
# strict closure that leaves nothing global. The form's captions, row captions
# and initial texts, and the project list's items, come from FORM_TEXTS (the
# JSON that kelvara_web_form_texts prints from the table of the input fields and
# the project table), written into the form's empty places by their ids, so
# that the page shows them before any script runs.
# cmake -DPAGE_DIR=... -DSCRIPTS=util.js,...,main.js -DCORE=kelvara-core.js -DWASM=kelvara-core.wasm.b64
#       -DFORM_TEXTS=form-texts.json -DVERSION=... -DOUTPUT=kelvara.html -P AssemblePage.cmake
cmake_minimum_required(VERSION 3.25)

file(READ ${PAGE_DIR}/kelvara.html page)

# The text as HTML, in an element or an attribute's quotes; '@' too, which no
# marker put in later then finds.
function(html_text text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  string(REPLACE "@" "&#64;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The page cut around the start tag of the element with the id (which it holds
# once): before_tag, tag (up to its '>') and after_tag.
function(find_element id)
  string(FIND "${page}" " id=\"${id}\"" at)
  string(FIND "${page}" " id=\"${id}\"" last REVERSE)
  if(at EQUAL -1 OR NOT at EQUAL last)
    message(FATAL_ERROR "kelvara.html holds no element, or more than one, with the id ${id}")
  endif()
  string(SUBSTRING "${page}" 0 ${at} head)
  string(FIND "${head}" "<" start REVERSE)
  string(SUBSTRING "${page}" 0 ${start} before)
  string(SUBSTRING "${page}" ${start} -1 rest)
  string(FIND "${rest}" ">" end)
  math(EXPR end "${end} + 1")
  string(SUBSTRING "${rest}" 0 ${end} tag)
  string(SUBSTRING "${rest}" ${end} -1 after)
  set(before_tag "${before}" PARENT_SCOPE)
  set(tag "${tag}" PARENT_SCOPE)
  set(after_tag "${after}" PARENT_SCOPE)
endfunction()

# Writes the text into the element with the id, which is empty or already
# holds it (a reading's row caption, which both its fields name).
function(fill_element id text)
  find_element(${id})
  html_text("${text}" html)
  string(FIND "${after_tag}" "${html}</" held)
  if(NOT held EQUAL 0)
    string(FIND "${after_tag}" "</" closed)
    if(NOT closed EQUAL 0)
      message(FATAL_ERROR "the element ${id} of kelvara.html holds another text than \"${text}\"")
    endif()
    set(after_tag "${html}${after_tag}")
  endif()
  set(page "${before_tag}${tag}${after_tag}" PARENT_SCOPE)
endfunction()

file(READ ${FORM_TEXTS} form_texts)
string(JSON field_count LENGTH "${form_texts}" fields)
math(EXPR last_field "${field_count} - 1")
foreach(index RANGE ${last_field})
  foreach(member name label row initialText edit caption)
    string(JSON ${member} GET "${form_texts}" fields ${index} ${member})
  endforeach()
  # The input: its field's name, which the script finds it by, and its
  # initial text; a reading's row caption is the first of the names the input
  # is labelled by.
  find_element(${edit})
  if(NOT tag MATCHES "^<input ")
    message(FATAL_ERROR "the element ${edit} of kelvara.html is no input")
  endif()
  set(row_caption "")
  if(NOT row STREQUAL "")
    if(NOT tag MATCHES " aria-labelledby=\"([^\" ]+)")
      message(FATAL_ERROR "the input ${edit} of kelvara.html has no row caption")
    endif()
    set(row_caption ${CMAKE_MATCH_1})
  endif()
  html_text("${name}" name_html)
  html_text("${initialText}" initial_html)
  string(REPLACE " id=\"${edit}\"" " id=\"${edit}\" data-field=\"${name_html}\" value=\"${initial_html}\""
         tag "${tag}")
  set(page "${before_tag}${tag}${after_tag}")
  fill_element(${caption} "${label}")
  if(NOT row_caption STREQUAL "")
    fill_element(${row_caption} "${row}")
  endif()
endforeach()

# The project list's items, the first chosen as the window's list starts; runs
# of blanks in an item stay as they are (no-break spaces).
string(JSON project_count LENGTH "${form_texts}" projects)
math(EXPR last_project "${project_count} - 1")
set(options "")
foreach(index RANGE ${last_project})
  string(JSON item GET "${form_texts}" projects ${index})
  html_text("${item}" item_html)
  string(REPLACE " " "&#160;" item_html "${item_html}")
  if(index EQUAL 0)
    string(APPEND options "<option selected>${item_html}</option>")
  else()
    string(APPEND options "<option>${item_html}</option>")
  endif()
endforeach()
find_element(cmbSelect)
if(NOT tag MATCHES "^<select " OR NOT after_tag MATCHES "^</select>")
  message(FATAL_ERROR "the element cmbSelect of kelvara.html is no empty list")
endif()
set(page "${before_tag}${tag}${options}${after_tag}")

file(READ ${PAGE_DIR}/kelvara.css style)
string(REPLACE "," ";" modules "${SCRIPTS}")
set(script "'use strict';\n\n(() => {\n")
foreach(module ${modules})
  file(READ ${PAGE_DIR}/js/${module} text)
  string(APPEND script "// ${module}\n${text}\n")
endforeach()
string(APPEND script "})();\n")
file(READ ${PAGE_DIR}/worker.js worker)
file(READ ${CORE} core)
file(READ ${WASM} wasm)

# Each script sits in a <script> element, which the first "</script" would end
# and "<!--" would change.
foreach(part core script worker)
  string(TOLOWER "${${part}}" lower)
  foreach(bad "</script" "<!--")
    string(FIND "${lower}" "${bad}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "the ${part} script holds \"${bad}\" and cannot be inlined")
    endif()
  endforeach()
endforeach()

foreach(marker @STYLE@ @CORE@ @WASM@ @SCRIPT@ @WORKER@ @VERSION@)
  string(FIND "${page}" "${marker}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "kelvara.html lacks its ${marker} marker")
  endif()
endforeach()

# The version first: the parts put in later may hold any text.
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@STYLE@" "${style}" page "${page}")
string(REPLACE "@WORKER@" "${worker}" page "${page}")
string(REPLACE "@SCRIPT@" "${script}" page "${page}")
string(REPLACE "@WASM@" "${wasm}" page "${page}")
string(REPLACE "@CORE@" "${core}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
