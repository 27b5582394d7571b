/*
 * Swaps deprecated language codes for their current ones when a locale is made and writes locales
 * as language tags. The constructor passes the language through currentLanguageCode, a binary
 * search over the sorted table, so later reads, comparisons and tags see only the current code.
 */
#include "helper/locale.h"

#include <algorithm>
#include <array>
#include <utility>

namespace pos {

namespace {

// Deprecated language subtags and their preferred values, as registered for language tags.
// Sorted by the deprecated code.
constexpr std::array<std::pair<std::string_view, std::string_view>, 80> kDeprecatedLanguages{{
    {"aam", "aas"}, {"adp", "dz"},  {"aue", "ktz"}, {"ayx", "nun"}, {"bgm", "bcg"}, {"bjd", "drl"},
    {"ccq", "rki"}, {"cjr", "mom"}, {"cka", "cmr"}, {"cmk", "xch"}, {"coy", "pij"}, {"cqu", "quh"},
    {"drh", "khk"}, {"drw", "prs"}, {"gav", "dev"}, {"gfx", "vaj"}, {"ggn", "gvr"}, {"gti", "nyc"},
    {"guv", "duz"}, {"hrr", "jal"}, {"ibi", "opa"}, {"ilw", "gal"}, {"in", "id"},   {"iw", "he"},
    {"jeg", "oyb"}, {"ji", "yi"},   {"jw", "jv"},   {"kgc", "tdf"}, {"kgh", "kml"}, {"koj", "kwv"},
    {"krm", "bmf"}, {"ktr", "dtp"}, {"kvs", "gdj"}, {"kwq", "yam"}, {"kxe", "tvd"}, {"kzj", "dtp"},
    {"kzt", "dtp"}, {"lii", "raq"}, {"lmm", "rmx"}, {"meg", "cir"}, {"mo", "ro"},   {"mst", "mry"},
    {"mwj", "vaj"}, {"myt", "mry"}, {"nad", "xny"}, {"ncp", "kdz"}, {"nnx", "ngv"}, {"nts", "pij"},
    {"oun", "vaj"}, {"pcr", "adx"}, {"pmc", "huw"}, {"pmu", "phr"}, {"ppa", "bfy"}, {"ppr", "lcq"},
    {"pry", "prt"}, {"puz", "pub"}, {"sca", "hle"}, {"skk", "oyb"}, {"tdu", "dtp"}, {"thc", "tpo"},
    {"thx", "oyb"}, {"tie", "ras"}, {"tkk", "twm"}, {"tlw", "weo"}, {"tmp", "tyj"}, {"tne", "kak"},
    {"tnf", "prs"}, {"tsf", "taj"}, {"uok", "ema"}, {"xba", "cax"}, {"xia", "acn"}, {"xkh", "waw"},
    {"xsj", "suj"}, {"ybd", "rki"}, {"yma", "lrr"}, {"ymt", "mtm"}, {"yos", "zom"}, {"yuu", "yug"},
    {"zir", "scv"}, {"zkb", "kjh"},
}};

// The lookup below is a binary search and would miss entries in an unsorted table, so a line added
// out of order stops the build.
static_assert(std::ranges::is_sorted(kDeprecatedLanguages, {},
                                     &std::pair<std::string_view, std::string_view>::first));

}  // namespace

// Only the language is replaced; country and script are copied as given. Locale("iw") therefore
// equals Locale("he").
Locale::Locale(std::string_view languageCode, std::string_view countryCode,
               std::string_view scriptCode)
    : languageCode_(currentLanguageCode(languageCode)),
      countryCode_(countryCode),
      scriptCode_(scriptCode) {}

std::string Locale::toLanguageTag() const {
    std::string tag = languageCode_;
    // The script goes before the country, the reverse of the constructor's order, and empty parts
    // add no hyphen: ("zh", "TW", "Hant") gives "zh-Hant-TW".
    for (const std::string* part : {&scriptCode_, &countryCode_}) {
        if (!part->empty()) {
            tag += '-';
            tag += *part;
        }
    }
    return tag;
}

// The result views either the static table or the caller's own characters, so it must not outlive
// the text passed in. The match is case-sensitive: "IW" comes back unchanged.
std::string_view Locale::currentLanguageCode(std::string_view code) {
    const auto found = std::ranges::lower_bound(
        kDeprecatedLanguages, code, {}, &std::pair<std::string_view, std::string_view>::first);
    // The search gives the first entry not below the code, which need not be a match: "en" lands
    // on "gav" and is returned as it is, while "zz" lands on the end, which must not be read.
    if (found != kDeprecatedLanguages.end() && found->first == code) {
        return found->second;
    }
    return code;
}

}  // namespace pos
