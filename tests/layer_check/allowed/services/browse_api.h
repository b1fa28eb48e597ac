/* Kind and seeding belong to the class, so no object is needed. */
class BrowseSaved {
 public:
  enum class Kind { story };
  static void seed();
  static Kind kind;
};
class BrowseFeed;
