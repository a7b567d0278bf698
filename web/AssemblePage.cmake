# Puts the page together: kelvara.html with the style sheet, the core's script
# and its wasm (base64), the worker's script and the page's script inline, so that the
# page is one file that loads nothing from elsewhere. The page's script is its
# modules (PAGE_DIR/js/, SCRIPTS in order, separated by commas), each a
# `const Name = (() => { ... })();` that uses the ones before it, joined in one
# strict closure that leaves nothing global.
# cmake -DPAGE_DIR=... -DSCRIPTS=util.js,...,main.js -DCORE=kelvara-core.js -DWASM=kelvara-core.wasm.b64
#       -DVERSION=... -DOUTPUT=kelvara.html -P AssemblePage.cmake
cmake_minimum_required(VERSION 3.25)

file(READ ${PAGE_DIR}/kelvara.html page)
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
