// The installation's defaults of the wizard's settings, so that a first start
// on a fresh installation finds the embedded repository DEMO ready to use.
#pragma once

#include <string>

class KRVUI_Defaults {
 public:
  // Every setting the wizard and the foundation read that neither the
  // registry nor the environment gives gets its default as an environment
  // value of this process. Without a "home" setting the home is the folder
  // "krvwiz/home" beside the services file, made on first use with the
  // installation's repository scripts copied in (files already there are
  // kept), and the embedded repository DEMO with its demo password is made
  // when the services file names it. False, with the reason, when that
  // home or DEMO cannot be made.
  static bool Fill(std::string& error);
  // The folder the installation's repository scripts are copied from.
  static std::string ScriptsFolder();
};
