// The value type of the user-code interpreter: a 16-byte tagged value with VBA's coercion rules.
//
// Numbers, Booleans, dates and error codes live inline (no allocation); strings, arrays and
// object references point to a reference-counted payload. Reference counts are atomic because the
// literals of a compiled module are shared by every runtime instance on every thread.
//
// Strings are UTF-8. The string functions of the language count characters (code points), not
// bytes; a string remembers whether it is pure ASCII so that Len, Mid, Left, ... stay byte
// operations in the common case.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__GNUC__)
#define ORV_VBA_INLINE [[gnu::always_inline]] inline
#else
#define ORV_VBA_INLINE inline
#endif

namespace orv::vba {

// The tags carry the numbers that VarType reports.
enum class VType : std::uint8_t {
  Empty = 0,
  Null = 1,
  Integer = 2,
  Long = 3,
  Single = 4,
  Double = 5,
  Currency = 6,
  Date = 7,
  String = 8,
  Object = 9,  // an object reference; a null pointer is Nothing
  Error = 10,
  Boolean = 11,
  Variant = 12,  // only as a declared type, never as the tag of a value
  Byte = 17,
  Array = 36,  // VarType reports 8192 + element type
};

// The longest string user code may build (bytes); longer ones raise 14 "Out of string space".
inline constexpr std::size_t kMaxStringBytes = std::size_t(1) << 30;

// The error code a Variant carries for an omitted optional argument (IsMissing).
inline constexpr std::int32_t kMissingCode = static_cast<std::int32_t>(0x80020004u);

class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;
  virtual ~RefCounted() = default;
  void AddRef() noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
  void Release() noexcept {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

 private:
  std::atomic<int> refs_{1};
};

// Intrusive pointer to a RefCounted payload.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* adopt) noexcept : p_(adopt) {}  // takes over one reference
  Ref(const Ref& o) noexcept : p_(o.p_) {
    if (p_) p_->AddRef();
  }
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ~Ref() {
    if (p_) p_->Release();
  }
  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  static Ref Share(T* p) noexcept {
    if (p) p->AddRef();
    return Ref(p);
  }
  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

struct StringData final : RefCounted {
  explicit StringData(std::string s);
  std::string text;
  bool ascii;
};

class Value;
class Object;
struct ArrayData;

class Value {
 public:
  ORV_VBA_INLINE Value() noexcept : t_(VType::Empty) { u_.cur = 0; }
  ORV_VBA_INLINE Value(const Value& o) noexcept : t_(o.t_), u_(o.u_) {
    if (IsHeap()) AddRefPayload();
  }
  ORV_VBA_INLINE Value(Value&& o) noexcept : t_(o.t_), u_(o.u_) { o.t_ = VType::Empty; }
  ORV_VBA_INLINE ~Value() {
    if (IsHeap()) ReleasePayload();
  }
  ORV_VBA_INLINE Value& operator=(const Value& o) noexcept {
    if (o.IsHeap()) o.AddRefPayload();
    VType ot = t_;
    U ou = u_;
    t_ = o.t_;
    u_ = o.u_;
    if (IsHeapTag(ot, ou)) static_cast<RefCounted*>(ou.p)->Release();
    return *this;
  }
  ORV_VBA_INLINE Value& operator=(Value&& o) noexcept {
    if (this != &o) {
      VType ot = t_;
      U ou = u_;
      t_ = o.t_;
      u_ = o.u_;
      o.t_ = VType::Empty;
      if (IsHeapTag(ot, ou)) static_cast<RefCounted*>(ou.p)->Release();
    }
    return *this;
  }
  void Swap(Value& o) noexcept {
    std::swap(t_, o.t_);
    std::swap(u_, o.u_);
  }

  // Constructors by kind.
  static Value Null() { Value v; v.t_ = VType::Null; return v; }
  static Value Int(std::int16_t x) { Value v; v.t_ = VType::Integer; v.u_.i16 = x; return v; }
  static Value Lng(std::int32_t x) { Value v; v.t_ = VType::Long; v.u_.i32 = x; return v; }
  static Value Sng(float x) { Value v; v.t_ = VType::Single; v.u_.f32 = x; return v; }
  static Value Dbl(double x) { Value v; v.t_ = VType::Double; v.u_.f64 = x; return v; }
  static Value CurScaled(std::int64_t x) { Value v; v.t_ = VType::Currency; v.u_.cur = x; return v; }
  static Value Date(double x) { Value v; v.t_ = VType::Date; v.u_.f64 = x; return v; }
  static Value Bool(bool b) { Value v; v.t_ = VType::Boolean; v.u_.i16 = b ? -1 : 0; return v; }
  static Value Byt(std::uint8_t x) { Value v; v.t_ = VType::Byte; v.u_.u8 = x; return v; }
  static Value Err(std::int32_t code) { Value v; v.t_ = VType::Error; v.u_.i32 = code; return v; }
  static Value Missing() { return Err(kMissingCode); }
  static Value Str(std::string s);
  static Value Str(std::string_view s) { return Str(std::string(s)); }
  static Value Str(const char* s) { return Str(std::string(s)); }
  static Value Str(Ref<StringData> s);
  static Value Obj(Ref<Object> o);  // a null reference gives Nothing
  static Value Nothing() { return Obj(Ref<Object>()); }
  static Value Arr(Ref<ArrayData> a);

  VType type() const noexcept { return t_; }
  bool IsEmpty() const noexcept { return t_ == VType::Empty; }
  bool IsNull() const noexcept { return t_ == VType::Null; }
  bool IsString() const noexcept { return t_ == VType::String; }
  bool IsObject() const noexcept { return t_ == VType::Object; }
  bool IsNothing() const noexcept { return t_ == VType::Object && u_.p == nullptr; }
  bool IsArray() const noexcept { return t_ == VType::Array; }
  bool IsMissing() const noexcept { return t_ == VType::Error && u_.i32 == kMissingCode; }
  bool IsNumeric() const noexcept;  // a number, Boolean, Date or Empty (not a string)

  // Raw access; the caller has checked the tag.
  std::int16_t RawInt() const noexcept { return u_.i16; }
  std::int32_t RawLong() const noexcept { return u_.i32; }
  float RawSingle() const noexcept { return u_.f32; }
  double RawDouble() const noexcept { return u_.f64; }
  std::int64_t RawCurrency() const noexcept { return u_.cur; }
  std::uint8_t RawByte() const noexcept { return u_.u8; }
  const std::string& RawString() const noexcept { return static_cast<StringData*>(u_.p)->text; }
  StringData* RawStringData() const noexcept { return static_cast<StringData*>(u_.p); }
  Object* RawObject() const noexcept { return reinterpret_cast<Object*>(u_.p); }
  ArrayData* RawArray() const noexcept { return reinterpret_cast<ArrayData*>(u_.p); }

  // Checked conversions with VBA's rules; they throw RuntimeError 13 (Type mismatch),
  // 6 (Overflow) or 94 (Invalid use of Null).
  std::int16_t ToInteger() const;
  // Long and Double, the commonest operands of host calls, convert inline.
  ORV_VBA_INLINE std::int32_t ToLong() const { return t_ == VType::Long ? u_.i32 : ToLongSlow(); }
  float ToSingle() const;
  ORV_VBA_INLINE double ToDouble() const { return t_ == VType::Double ? u_.f64 : ToDoubleSlow(); }
  std::int64_t ToCurrency() const;  // scaled by 10,000
  double ToDate() const;
  bool ToBool() const;
  std::uint8_t ToByte() const;
  std::string ToString() const;  // CStr
  Ref<Object> ToObject() const;  // Object required (424) unless an object or Nothing

  // Converts to a declared type (Variant keeps the value as it is).
  Value ConvertTo(VType declared) const;

 private:
  union U;
  // String, Object and Array carry a counted payload: one bit test instead of three compares,
  // on every copy and destruction of a value.
  static constexpr std::uint64_t kHeapTags =
      (std::uint64_t(1) << unsigned(VType::String)) | (std::uint64_t(1) << unsigned(VType::Object)) |
      (std::uint64_t(1) << unsigned(VType::Array));
  ORV_VBA_INLINE static bool IsHeapTag(VType t, const U& u) noexcept {
    return ((kHeapTags >> unsigned(t)) & 1) != 0 && u.p != nullptr;
  }
  ORV_VBA_INLINE bool IsHeap() const noexcept { return IsHeapTag(t_, u_); }
  std::int32_t ToLongSlow() const;
  double ToDoubleSlow() const;
  void AddRefPayload() const noexcept { static_cast<RefCounted*>(u_.p)->AddRef(); }
  void ReleasePayload() const noexcept { static_cast<RefCounted*>(u_.p)->Release(); }

  VType t_;
  union U {
    std::int16_t i16;
    std::int32_t i32;
    float f32;
    double f64;
    std::int64_t cur;
    std::uint8_t u8;
    RefCounted* p;
  } u_;
};
static_assert(sizeof(Value) == 16);

// A VBA array: element type, bounds per dimension, elements in column-major order (the first
// index varies fastest, so ReDim Preserve of the last dimension keeps the elements in place).
struct ArrayData final : RefCounted {
  struct Dim {
    std::int32_t lower;
    std::int32_t count;
  };
  VType elementType = VType::Variant;
  std::vector<Dim> dims;
  std::vector<Value> items;
  int locks = 0;  // > 0 while an element is passed ByRef or iterated: ReDim and Erase fail with 10

  // Builds an array with the given bounds; every element is the default of the element type.
  static Ref<ArrayData> Make(VType elementType, const std::vector<Dim>& dims);
  Ref<ArrayData> Clone() const;
  // The element at the given indices; RuntimeError 9 when out of range.
  Value& At(const Value* indices, std::size_t n);
  Value& At1(std::int32_t i);
};

// The default value of a declared type (0 of that type, "" for String, Nothing for Object, Empty).
Value DefaultOf(VType declared);

// ---- Text helpers (characters, not bytes) ----
std::size_t CharCount(const StringData& s);
// Byte offset of character index (0-based); clamps to the end.
std::size_t ByteOffset(const std::string& s, bool ascii, std::size_t charIndex);
std::string LowerCase(std::string_view s);
std::string UpperCase(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);

// ---- Number formatting and parsing ----
std::string FormatDouble(double d, int significant = 15);
std::string FormatCurrency(std::int64_t scaled);
std::string FormatDate(double d);
// Parses a whole string as a number the way coercion does (leading/trailing blanks, sign,
// decimals, exponent, &H / &O); false when it is not a number.
bool ParseNumber(std::string_view s, double& out);
// Val(): the longest numeric prefix, ignoring blanks.
double ValOf(std::string_view s);
// Banker's rounding of a double to the nearest integer (halves to even).
double RoundHalfEven(double d);

// ---- Dates (days since 30 December 1899, fraction = time of day) ----
double DateFromParts(int year, int month, int day);
double TimeFromParts(int hour, int minute, int second);
void PartsOfDate(double d, int& year, int& month, int& day, int& hour, int& minute, int& second);

// ---- Operators (VBA semantics, promotions on Variant operands when `promote`) ----
enum class BinOp : std::uint8_t {
  Add, Sub, Mul, Div, IntDiv, Mod, Pow, Concat,
  Eq, Ne, Lt, Le, Gt, Ge, Like, Is,
  And, Or, Xor, Eqv, Imp,
};
// `promote` is true when one operand is a Variant: an Integer or Long result that overflows then
// widens instead of raising error 6, as VBA does for Variants.
Value ApplyBinary(BinOp op, const Value& a, const Value& b, bool promote);
Value Negate(const Value& a);
Value NotOf(const Value& a);
// Comparison for Select Case and sorting: -1, 0, 1; Null gives `nullResult`.
int Compare(const Value& a, const Value& b, bool& isNull);
bool LikeMatch(std::string_view text, std::string_view pattern);

const char* TypeNameOf(const Value& v);
int VarTypeOf(const Value& v);
const char* DeclaredTypeName(VType t);

}  // namespace orv::vba
