# The layer check run on a small tree with three faults: it must fail and
# name each of them, and nothing else.
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC_DIR=${FIXTURE} -P ${CHECKER}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(out "${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree with faults:\n${out}")
endif()
foreach(expected
    "platform/ui/grid.cpp includes \"core/app/forms.h\" (platform may not include core)"
    "settings/frmSetTaikai.cpp includes \"programme/frmMasProgram.h\" (settings may not include programme)"
    "reports/mdlreport.cpp includes \"reports/results/results.h\" (reports may not include reports/results)"
    "3 include(s) against the layer order")
  string(FIND "${out}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the layer check did not report: ${expected}\n${out}")
  endif()
endforeach()
message("the layer check found the three faults of the fixture")
