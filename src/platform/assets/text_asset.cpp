/*
 * Wraps pugixml so that a failed lookup throws with the file and the path of the element.
 * TextAsset parses and checks the document once and keeps it in shared storage together with the
 * file's path. The nodes it hands out point into that storage.
 */
#include "platform/assets/text_asset.h"

#include <charconv>
#include <iterator>

#include "platform/assets/assets.h"

namespace tilegrove {

std::size_t TextNode::ChildCount() const {
  return static_cast<std::size_t>(std::distance(node_.begin(), node_.end()));
}

TextNode TextNode::Child(std::size_t index) const {
  // Asking for index 2 of a node with 2 children reports that at least 3 are needed.
  if (index >= ChildCount()) Fail("needs at least " + std::to_string(index + 1) + " children");
  return {*file_, *std::next(node_.begin(), static_cast<std::ptrdiff_t>(index))};
}

TextNode TextNode::Child(const std::string& name) const {
  const pugi::xml_node child = node_.child(name.c_str());
  if (child.empty()) Fail("lacks the element <" + name + ">");
  return {*file_, child};
}

std::string TextNode::Text() const {
  std::string text = node_.value();  // Empty for an element.
  // Children are visited in document order: an element holding x, then a child holding y, then z
  // gives xyz.
  for (const pugi::xml_node child : node_) text += TextNode(*file_, child).Text();
  return text;
}

std::string TextNode::Attribute(const std::string& name) const {
  const pugi::xml_attribute attribute = node_.attribute(name.c_str());
  // Only a missing attribute fails here; one that is present but empty returns an empty string.
  if (attribute.empty()) Fail("lacks the attribute \"" + name + "\"");
  return attribute.value();
}

int TextNode::IntAttribute(const std::string& name) const {
  const std::string digits = Attribute(name);
  const char* const end = digits.data() + digits.size();
  int value = 0;
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  // The number must fill the whole value: 12px stops early, and a number too large for int sets
  // the error.
  if (error != std::errc() || stop != end) Fail("needs a whole number in \"" + name + "\"");
  return value;
}

void TextNode::Fail(const std::string& problem) const {
  throw AssetError(*file_, "element " + node_.path() + " " + problem);
}

TextAsset::TextAsset(const std::filesystem::path& file) {
  auto loaded = std::make_shared<Loaded>();
  loaded->file = file;
  const std::string bytes = ReadAssetFile(file);
  const pugi::xml_parse_result result = loaded->document.load_buffer(
      bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_declaration);
  if (!result) {
    throw AssetError(file, "malformed XML at byte " + std::to_string(result.offset));
  }
  // The parser keeps the declaration only because of the flag above, and Root() counts on it being
  // node 0.
  if (loaded->document.first_child().type() != pugi::node_declaration) {
    throw AssetError(file, "does not begin with an XML declaration");
  }
  loaded_ = std::move(loaded);
}

TextNode TextAsset::Root() const { return TextNode(loaded_->file, loaded_->document).Child(1); }

TextNode TextAsset::Root(const std::string& expected_name) const {
  return TextNode(loaded_->file, loaded_->document).Child(expected_name);
}

}  // namespace tilegrove
