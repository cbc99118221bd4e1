// A terminal entry's strings and flags for the search of the least bytes, read with the
// terminfo library (kept apart: its header defines names such as `columns` as macros).

// First: the terminfo header's macros would rename its fields.
#include "least_bytes.h"

#include <curses.h>
#include <term.h>

#include <algorithm>

namespace least_bytes {

namespace {

std::string without_padding(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      // This stops on the closing '>', which the outer loop's ++p then steps over: "ab$<5>cd"
      // becomes "abcd".
      while (*p && *p != '>')
        ++p;
      // Padding that is never closed drops the rest of the text. Without the break, ++p would step
      // past the terminating zero.
      if (!*p) break;
      continue;
    }
    out += *p;
  }
  return out;
}

std::string string_cap(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr returns null for a capability the entry lacks and -1 for a name that is no string
  // capability. Both become the empty string, the mark for a missing capability.
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  return without_padding(value);
}

}  // namespace

std::string format_capability(const std::string& capability, int first, int second) {
  if (capability.empty()) return "";
  // Both parameters are passed even to a capability that uses one. The result lies in the
  // library's own buffer, so it is copied out here before another call can overwrite it.
  const char* out = tiparm(capability.c_str(), first, second);
  return out ? without_padding(out) : "";
}

bool load_entry(const char* terminal_type, entry* e) {
  int error = 0;
  // This must come first, as the tiget calls below read the entry it makes current. With an error
  // pointer given, setupterm returns on failure instead of ending the program, and *e is left as
  // it was.
  if (setupterm(terminal_type, -1, &error) != OK) return false;
  const std::pair<std::string*, const char*> strings[] = {
      {&e->cup, "cup"},     {&e->clear, "clear"}, {&e->sgr0, "sgr0"},   {&e->el, "el"},
      {&e->ed, "ed"},       {&e->ech, "ech"},     {&e->rep, "rep"},     {&e->csr, "csr"},
      {&e->ind, "ind"},     {&e->ri, "ri"},       {&e->indn, "indn"},   {&e->rin, "rin"},
      {&e->dl1, "dl1"},     {&e->il1, "il1"},     {&e->dl, "dl"},       {&e->il, "il"},
      {&e->cuf1, "cuf1"},   {&e->cub1, "cub1"},   {&e->cuu1, "cuu1"},   {&e->cud1, "cud1"},
      {&e->cuf, "cuf"},     {&e->cub, "cub"},     {&e->cuu, "cuu"},     {&e->cud, "cud"},
      {&e->hpa, "hpa"},     {&e->vpa, "vpa"},     {&e->civis, "civis"}, {&e->cnorm, "cnorm"},
      {&e->smam, "smam"},   {&e->rmam, "rmam"},   {&e->setaf, "setaf"}, {&e->setab, "setab"},
      {&e->bold, "bold"},   {&e->blink, "blink"}, {&e->rev, "rev"},     {&e->op, "op"},
      {&e->smpch, "smpch"}, {&e->rmpch, "rmpch"},
  };
  for (const auto& [field, name] : strings)
    *field = string_cap(name);
  // tigetflag gives 0 for an absent flag and -1 for a name that is no flag; both read as false.
  e->bce = tigetflag("bce") > 0;
  e->am = tigetflag("am") > 0;
  e->xenl = tigetflag("xenl") > 0;
  // A missing number comes back negative, so an entry without colours gets 0.
  e->colours = std::max(0, tigetnum("colors"));
  return true;
}

}  // namespace least_bytes
