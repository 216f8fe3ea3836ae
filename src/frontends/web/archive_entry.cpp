// The archive judge the page loads when it is given a ZIP (archive_judge.h): a WebAssembly
// module of its own, so that the player, which every site loads, carries none of it.
#include <emscripten.h>

#include <string>
#include <string_view>

#include "frontends/web/archive_judge.h"

namespace {

std::string verdict_text;

}  // namespace

extern "C" {

// The verdict on a listing of listing_bytes bytes (archive_judge.h), kept until the next call.
EMSCRIPTEN_KEEPALIVE const char* quendral_archive_judge(const char* archive_name,
                                                        const char* listing, int listing_bytes,
                                                        int choice) {
  const std::string_view listed(listing, listing != nullptr && listing_bytes > 0
                                             ? static_cast<std::size_t>(listing_bytes)
                                             : 0);
  issue_archive::ChosenFolder chosen;
  verdict_text =
      web::JudgeArchive(archive_name != nullptr ? archive_name : "", listed, choice, chosen);
  return verdict_text.c_str();
}

}  // extern "C"
