# Third-party libraries, all from Debian packages, linked statically into the unit so that
# it needs nothing but libc and libm at run time.
find_package(Threads REQUIRED)

find_path(SUNDIALS_INCLUDE_DIR cvode/cvode.h REQUIRED)
find_library(SUNDIALS_CVODE_ARCHIVE NAMES libsundials_cvode.a REQUIRED)
add_library(zentrice_cvode INTERFACE)
target_include_directories(zentrice_cvode SYSTEM INTERFACE ${SUNDIALS_INCLUDE_DIR})
target_link_libraries(zentrice_cvode INTERFACE ${SUNDIALS_CVODE_ARCHIVE} m)

# Reference LAPACK and BLAS, position-independent archives.
find_library(LAPACK_PIC_ARCHIVE NAMES liblapack_pic.a liblapack.a REQUIRED)
find_library(BLAS_ARCHIVE NAMES libblas.a REQUIRED)
add_library(zentrice_lapack INTERFACE)
target_link_libraries(zentrice_lapack INTERFACE ${LAPACK_PIC_ARCHIVE} ${BLAS_ARCHIVE} m)
# The runtime defines xerbla_ and dlamch_ itself (source/lapack.cpp): the archives' xerbla
# prints and stops the process and needs the Fortran runtime. Both symbols are made undefined
# from the start of every link, so the linker takes them from libzen_source.a, which precedes
# the archives on every link line, and never pulls the archives' own.
target_link_options(zentrice_lapack INTERFACE "LINKER:--undefined=xerbla_,--undefined=dlamch_")

find_path(UTHASH_INCLUDE_DIR uthash.h REQUIRED)
