# Writes the gzipped Croatian manual page of one program from its --help (cmake -DPROGRAM=...
# -DNAME=kalvion-print -DSUMMARY=... -DVERSION=... -DSEE_ALSO=... -DOUT=....1.gz -P ManPage.cmake).
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE _help RESULT_VARIABLE _rc ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${_err}")
endif()
# The help as it stands, in a block that keeps its lines; roff's own characters escaped.
string(REPLACE "\\" "\\e" _help "${_help}")
string(REPLACE "-" "\\-" _help "${_help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" _help "${_help}")
string(TOUPPER ${NAME} _title)
string(REPLACE "-" "\\-" _name "${NAME}")
set(_page ".TH ${_title} 1 \"\" \"Kalvion ${VERSION}\" \"Kalvion\"
.SH IME
${_name} \\- ${SUMMARY}
.SH OPIS
.nf
${_help}
.fi
.SH VIDI I
${SEE_ALSO}
.PP
Upute za rad s programom: /usr/share/doc/kalvion/upute.md
")
get_filename_component(_dir ${OUT} DIRECTORY)
string(REGEX REPLACE "\\.gz$" "" _plain ${OUT})
file(WRITE ${_plain} "${_page}")
# -n: no name or time stamp in the archive, so that the same page gives the same bytes.
execute_process(COMMAND gzip -9nf ${_plain} RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "gzip of ${_plain} failed")
endif()
