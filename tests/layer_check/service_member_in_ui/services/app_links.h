/* Declares a static share call; a forward declaration suffices for the pointer. */
class QWidget;
class AppLinks {
 public:
  static void shareApp(QWidget* context);
};
