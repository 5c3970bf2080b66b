// Element names and the element tree.
#include "storage/internal.h"

#include <glib.h>

#include <algorithm>

namespace orv::stg {

namespace {

// Decodes one UTF-8 sequence at s[i]; returns false on an ill-formed one.
bool DecodeUtf8(std::string_view s, std::size_t& i, char32_t& cp) {
    // On success i moves past the whole sequence; on failure it stays on the lead byte, and the
    // caller decides how to go on. The caller keeps i below s.size().
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        ++i;
        return true;
    }
    int extra;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        return false;
    }
    // A sequence takes extra + 1 bytes. For a lead byte 0xE2 with one byte after it, 2 <= 2
    // refuses it here, before s[i + k] could read past the end.
    if (s.size() - i <= static_cast<std::size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Each code point has one accepted spelling: C0 AF would give 0x2F, below min 0x80, and is
    // refused. Surrogates are no characters in UTF-8.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
    return true;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower ten, 0x200,
        // give 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

char32_t Upper(char32_t cp) { return static_cast<char32_t>(g_unichar_toupper(static_cast<gunichar>(cp))); }

}  // namespace

// The key is usable only on S_OK: a fault found inside the name leaves it partly filled, while a
// null or empty name leaves it as it was.
HRESULT MakeElementKey(const char* name, std::u16string& key) {
    if (!name) return STG_E_INVALIDPOINTER;
    const std::string_view s(name);
    if (s.empty()) return STG_E_INVALIDNAME;
    key.clear();
    std::size_t units = 0;
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp;
        if (!DecodeUtf8(s, i, cp)) return STG_E_INVALIDNAME;
        if (cp == '/' || cp == '\\' || cp == ':' || cp == '!') return STG_E_INVALIDNAME;
        // The limit counts UTF-16 units of the name as given, before upper-casing; a character
        // above U+FFFF counts as two.
        units += cp < 0x10000 ? 1 : 2;
        if (units > kMaxNameUnits) return STG_E_INVALIDNAME;
        AppendUtf16(key, Upper(cp));
    }
    return S_OK;
}

// Folds case as MakeElementKey does but cannot fail: ill-formed bytes are replaced, and neither
// length nor forbidden characters are checked.
std::u16string KeyOf(std::string_view s) {
    std::u16string key;
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp;
        if (!DecodeUtf8(s, i, cp)) {
            cp = 0xFFFD;
            // DecodeUtf8 left i in place, so without this step the loop would not end.
            ++i;
        }
        AppendUtf16(key, Upper(cp));
    }
    return key;
}

// Shorter keys come first, so "B" sorts before "AA". The searches in FindChild and InsertChild
// both depend on this order.
bool KeyLess(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

// The binary search needs children sorted by KeyLess and a key already upper-cased, since the
// final comparison is exact.
NodePtr FindChild(const Node& parent, const std::u16string& key) {
    auto it = std::lower_bound(parent.children.begin(), parent.children.end(), key,
                               [](const NodePtr& n, const std::u16string& k) { return KeyLess(n->key, k); });
    if (it != parent.children.end() && (*it)->key == key) return *it;
    return nullptr;
}

// Keeps the order FindChild needs. Duplicates are not refused: an equal key goes in front of the
// old one, and FindChild then returns the newer child.
void InsertChild(Node& parent, NodePtr child) {
    auto it = std::lower_bound(parent.children.begin(), parent.children.end(), child->key,
                               [](const NodePtr& n, const std::u16string& k) { return KeyLess(n->key, k); });
    parent.children.insert(it, std::move(child));
}

// Matches the node itself, not its key, so a different child with an equal key stays.
void RemoveChild(Node& parent, const Node* child) {
    std::erase_if(parent.children, [child](const NodePtr& n) { return n.get() == child; });
}

// Children are copied in their existing order, so they stay sorted without InsertChild. The
// reverted flag is not carried over.
NodePtr DeepCopy(const Node& node) {
    auto copy = std::make_shared<Node>();
    copy->name = node.name;
    copy->key = node.key;
    copy->isStorage = node.isStorage;
    copy->clsid = node.clsid;
    copy->data = node.data;
    copy->children.reserve(node.children.size());
    for (const auto& c : node.children) copy->children.push_back(DeepCopy(*c));
    return copy;
}

// Marks the nodes in place, so whoever holds a pointer to a descendant sees the flag as well.
void MarkReverted(Node& node) {
    node.reverted = true;
    for (auto& c : node.children) MarkReverted(*c);
}

}  // namespace orv::stg
