# The form of a member element's derivative object against the C compiler
# (cmake -P): -DCC=... -DSOURCE_DIR=tests/cchain -DWORK_DIR=...
# compiles member_element.c at -O2 in the form the chain writes, which must
# read back what its caller stored, then in the other form, and says
# whether this compiler gets that one wrong (GCC 12 does; that is why the
# chain does not write it).
cmake_minimum_required(VERSION 3.20)

include("${CMAKE_CURRENT_LIST_DIR}/run_step.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(CFLAGS -std=c99 -Wall -Wextra -pedantic -Werror -O2)
set(source "${SOURCE_DIR}/member_element.c")

run_step("compiling &d_v->c[i * ad_GRAD_MAX]" ${CC} ${CFLAGS} -DELEMENT_AS_ADDRESS "${source}"
  -o "${WORK_DIR}/as_address")
run_step("&d_v->c[i * ad_GRAD_MAX] at -O2" "${WORK_DIR}/as_address")

run_step("compiling d_v->c + i * ad_GRAD_MAX" ${CC} ${CFLAGS} "${source}" -o "${WORK_DIR}/as_sum")
execute_process(COMMAND "${WORK_DIR}/as_sum" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 0)
  message("d_v->c + i * ad_GRAD_MAX is compiled right by this compiler too")
else()
  message("d_v->c + i * ad_GRAD_MAX is compiled wrongly by this compiler: ${out}${err}")
endif()
