/*
 * Checks that an element's text is joined across comments, CDATA and nested elements, with the
 * markup left out.
 */
#include "platform/assets/text_asset.h"

#include <gtest/gtest.h>

#include <fstream>

#include "driver/temporary_directory.h"

namespace tilegrove {
namespace {

TEST(TextAssets, ATextIsEverythingInsideItsElement) {
  const TemporaryDirectory directory;
  const std::filesystem::path file = directory.path() / "texts.xml";
  for (const char* inside : {"one two three", "one <!-- aside -->two three",
                             "one <![CDATA[two]]> three", "<b>one <i>two</i></b> three<br/>"}) {
    // The temporary stream closes at the end of the statement, so the whole file is written before
    // it is read.
    std::ofstream(file) << "<?xml version='1.0'?><text>" << inside << "</text>";
    EXPECT_EQ(TextAsset(file).Root().Text(), "one two three") << inside;
  }
}

}  // namespace
}  // namespace tilegrove
