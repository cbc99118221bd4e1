#pragma once
// Forced into the DOS runtime's byte and string sources when the tests build them for the host:
// the functions get names of their own, so they are tested beside the host's and replace none.

#define memcpy dos_memcpy
#define memmove dos_memmove
#define memset dos_memset
#define memcmp dos_memcmp
#define strlen dos_strlen
#define strnlen dos_strnlen
#define strcpy dos_strcpy
#define strncpy dos_strncpy
#define strncat dos_strncat
#define strcmp dos_strcmp
#define strchr dos_strchr
#define strrchr dos_strrchr
#define strtok dos_strtok
