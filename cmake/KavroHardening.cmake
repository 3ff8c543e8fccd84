# Builds kavro the way Debian builds what it ships (dpkg-buildflags'
# hardening), and binds every symbol at start, since kavro reads files that
# come from anyone:
#   -D_FORTIFY_SOURCE=2       checked buffer sizes in the C library's calls,
#                             in optimised builds only (it needs -O)
#   -fstack-protector-strong  a canary in every function with a local array
#                             or a local whose address is taken
#   -fPIE, -pie               a position-independent executable
#   -Wl,-z,relro -Wl,-z,now   relocations resolved at start, then read-only
#   -Werror=format-security   no printf format that is not a literal
# Only GCC and Clang on Linux. MinGW's linker already marks kavro.exe for
# address randomisation (high entropy too) and no-execute data; its stack
# protector would link libssp in, and with it ADVAPI32.dll for the canary,
# one more library to load on every run, and its fortified calls check
# nothing of kavro's.
#
#   kavro_harden(<target>)  adds the flags to <target>, and the link flags
#                           too when it is an executable.
option(KAVRO_HARDENING "Build kavro with the hardening flags" ON)

set(kavro_harden_compile "")
set(kavro_harden_link "")
if(KAVRO_HARDENING AND CMAKE_SYSTEM_NAME STREQUAL "Linux"
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  list(APPEND kavro_harden_compile -fstack-protector-strong -fPIE
       -Wformat -Werror=format-security)
  list(APPEND kavro_harden_link -pie -Wl,-z,relro -Wl,-z,now)
  # The sanitizers check the same calls better, and the fortified variants
  # hide some of them from AddressSanitizer. A level given in the flags, as
  # a distribution's build passes it, is left as it is.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" kavro_harden_type)
  set(kavro_harden_flags
      "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${kavro_harden_type}}")
  if(NOT kavro_harden_flags MATCHES "-fsanitize=|_FORTIFY_SOURCE")
    # -U first: some compilers define a level of their own.
    set(optimised
        "$<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>,$<CONFIG:MinSizeRel>>")
    list(APPEND kavro_harden_compile "$<${optimised}:-U_FORTIFY_SOURCE>"
         "$<${optimised}:-D_FORTIFY_SOURCE=2>")
  endif()
endif()

function(kavro_harden target)
  target_compile_options(${target} PRIVATE ${kavro_harden_compile})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE ${kavro_harden_link})
  endif()
endfunction()
