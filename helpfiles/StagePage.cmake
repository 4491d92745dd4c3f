# Writes the wording of one help page or text for one platform.
#
#   cmake -DPLATFORM=linux|windows -DIN=page.htm -DOUT=staged/page.htm -P StagePage.cmake
#
# A page holds the wording of both platforms where they differ, each part
# between <!--linux--> and <!--/linux--> or <!--windows--> and <!--/windows-->
# (inline, or as whole lines). The parts of the other platform are left out,
# the markers of this one are dropped, and a marker alone on its line takes
# its line end with it. A text file (.txt) for Windows gets Windows' line ends
# (CR LF), so that Notepad and the other editors there show its lines.
cmake_minimum_required(VERSION 3.25)

if(PLATFORM STREQUAL "linux")
  set(other windows)
elseif(PLATFORM STREQUAL "windows")
  set(other linux)
else()
  message(FATAL_ERROR "PLATFORM must be linux or windows, not '${PLATFORM}'")
endif()

file(READ "${IN}" text)

# Drop every part of the other platform, markers and all.
set(open "<!--${other}-->")
set(close "<!--/${other}-->")
string(LENGTH "${close}" close_length)
while(TRUE)
  string(FIND "${text}" "${open}" start)
  if(start EQUAL -1)
    break()
  endif()
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(FIND "${rest}" "${close}" end)
  if(end EQUAL -1)
    message(FATAL_ERROR "${IN}: ${open} without ${close}")
  endif()
  math(EXPR after "${start} + ${end} + ${close_length}")
  string(SUBSTRING "${text}" 0 ${start} head)
  string(SUBSTRING "${text}" ${after} -1 tail)
  # A part that filled whole lines leaves no empty line behind.
  if(head MATCHES "(^|\n)$" AND tail MATCHES "^\n")
    string(SUBSTRING "${tail}" 1 -1 tail)
  endif()
  set(text "${head}${tail}")
endwhile()

# Keep this platform's parts without their markers.
string(REGEX REPLACE "(^|\n)<!--/?${PLATFORM}-->\n" "\\1" text "${text}")
string(REGEX REPLACE "(^|\n)<!--/?${PLATFORM}-->\n" "\\1" text "${text}")
string(REPLACE "<!--${PLATFORM}-->" "" text "${text}")
string(REPLACE "<!--/${PLATFORM}-->" "" text "${text}")

if(PLATFORM STREQUAL "windows" AND OUT MATCHES "\\.txt$")
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
endif()

file(WRITE "${OUT}" "${text}")
