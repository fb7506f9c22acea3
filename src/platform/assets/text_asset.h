// An XML file of texts. Every lookup that finds nothing throws an `AssetError` naming the file and
// the element, so reading all texts once at start checks them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <string>

namespace tilegrove {

// Valid as long as its asset, or a copy of that, lives.
class TextNode {
 public:
  std::size_t ChildCount() const;
  TextNode Child(std::size_t index) const;
  TextNode Child(const std::string& name) const;
  // All of it, at any depth.
  std::string Text() const;
  std::string Attribute(const std::string& name) const;
  int IntAttribute(const std::string& name) const;

  [[noreturn]] void Fail(const std::string& problem) const;

 private:
  friend class TextAsset;
  TextNode(const std::filesystem::path& file, pugi::xml_node node) : file_(&file), node_(node) {}

  const std::filesystem::path* file_;
  pugi::xml_node node_;
};

class TextAsset {
 public:
  explicit TextAsset(const std::filesystem::path& file);

  // The document's node 1; node 0 is the XML declaration.
  TextNode Root() const;
  TextNode Root(const std::string& expected_name) const;

 private:
  struct Loaded {
    std::filesystem::path file;
    pugi::xml_document document;
  };

  std::shared_ptr<const Loaded> loaded_;
};

}  // namespace tilegrove
