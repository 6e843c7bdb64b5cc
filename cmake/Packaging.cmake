# A Debian package of the program, the support tool and the card simulator:
#   cmake --build build --target package
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "orvena")
set(CPACK_PACKAGE_VENDOR "Quentra")
set(CPACK_PACKAGE_CONTACT "Quentra support <support@quentra.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Reads German health insurance cards for the practice software")
set(CPACK_PACKAGE_DESCRIPTION
    "QNT Orvena reads the electronic health card (eGK) and the older insurance card (KVK) from
PC/SC card readers and from the Navira500 mobile terminal, shows the insured person's data,
and keeps every read as a record file in an export folder for the practice software.")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The smart-card service and its client library are bound at run time, so the
# library scan cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "pcscd, libpcsclite1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "vsmartcard-vpcd")
set(CPACK_STRIP_FILES ON)
include(CPack)
