// The built-in collation profiles and their installing into a list.

#include "collation/Profiles.h"

#include <stdexcept>

namespace vadrel {

namespace {

// Letters in alphabet order; inside a letter its variants, inside a variant
// its forms. The sort key marks the first form of a letter with 1, the first
// form of every further variant with 2 and every further form with 3.
const langsettings kProfiles[2] = {
    {"\x61\x41\xE0\xC0\xE1\xC1\xE2\xC2\xC3\xE3\xC5\xE5\xE6\xC6\x62\x42\x63\x43\xE7\xC7\x64\x44\x65\x45\xE8\xC8\xE9\xC9\xEA\xCA\xEB\xCB\x66\x46\x67\x47\x68\x48\x69\x49\xEC\xCC\xED\xCD\xEE\xCE\xEF\xCF\x6A\x4A\x6B\x4B\x6C\x4C\x6D\x4D\x6E\x4E\xF1\xD1\x6F\x4F\xF2\xD2\xF3\xD3\xF4\xD4\x9C\x8C\x70\x50\x71\x51\x72\x52\x73\x53\xDF\xF0\xD0\x9A\x8A\x74\x54\x75\x55\xF9\xD9\xFA\xDA\xFB\xDB\x76\x56\x77\x57\xF5\xD5\xE4\xC4\xF6\xD6\xFC\xDC\x78\x58\x79\x59\xFF\x9F\x7A\x5A\xFE\xDE\x9D\x8D\x9E\x8E",
     "13232323232323131323131323232323131313132323232313131313132313232323131313131321323131323232313131313131313132313132323",
     kSkipChars},
    // The same alphabet with z and the zh-letter (z Z, thorn, 9D 8D, z-caron)
    // moved right after s-caron, as Estonian dictionaries order them.
    {"\x61\x41\xE0\xC0\xE1\xC1\xE2\xC2\xC3\xE3\xC5\xE5\xE6\xC6\x62\x42\x63\x43\xE7\xC7\x64\x44\x65\x45\xE8\xC8\xE9\xC9\xEA\xCA\xEB\xCB\x66\x46\x67\x47\x68\x48\x69\x49\xEC\xCC\xED\xCD\xEE\xCE\xEF\xCF\x6A\x4A\x6B\x4B\x6C\x4C\x6D\x4D\x6E\x4E\xF1\xD1\x6F\x4F\xF2\xD2\xF3\xD3\xF4\xD4\x9C\x8C\x70\x50\x71\x51\x72\x52\x73\x53\xDF\xF0\xD0\x9A\x8A\x7A\x5A\xFE\xDE\x9D\x8D\x9E\x8E\x74\x54\x75\x55\xF9\xD9\xFA\xDA\xFB\xDB\x76\x56\x77\x57\xF5\xD5\xE4\xC4\xF6\xD6\xFC\xDC\x78\x58\x79\x59\xFF\x9F",
     "13232323232323131323131323232323131313132323232313131313132313232323131313131321323131323231313232323131313131313131323",
     kSkipChars},
};

}  // namespace

const langsettings& Profile(int number) {
    if (number < 1 || number > 2) throw std::out_of_range("collation profile must be 1 or 2");
    return kProfiles[number - 1];
}

void InstallProfile(CollatedList& srt, const langsettings& profile) {
    srt.SetAlphabet(profile.alphabet);
    srt.SetSortkey(profile.sortkey);
    srt.SetSkipchars(profile.skipchars);
}

void ApplyDesignedProperties(CollatedList& srt) {
    srt.SetLevel(0);
    srt.SetPosBeg(0);
    srt.SetPosEnd(0);
    srt.SetStrEnd("\t");
    srt.SetReverse(false);
    srt.SetDecreasing(false);
    srt.SetParagraph(false);
}

}  // namespace vadrel
