# install_stage: installs into STAGE
cmake_minimum_required(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

run(${install} --prefix "${STAGE}")
