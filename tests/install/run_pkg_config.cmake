# SPDX-License-Identifier: MIT
# Builds the consumer programs against the installed prefix with nothing but
# what pkg-config reports, then runs them.
# -DPREFIX -DLIBDIR -DWORK_DIR -DSOURCE_DIR -DVERSION -DPKG_CONFIG -DSHARED -DNM
# -DCC -DCXX -DC_FLAGS -DCXX_FLAGS -DLINK_FLAGS
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/pkg_config_consumers.cmake)

# The programs compare this with the paths the loader maps.
file(REAL_PATH "${PREFIX}" PREFIX)
kepra_pkg_config_consumers("${PREFIX}" "${PREFIX}/${LIBDIR}/pkgconfig" "${WORK_DIR}")
