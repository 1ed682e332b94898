// The browser build's page glue, run before the game starts.
//
// WebGL 2 is OpenGL ES 3.0 (--gles). The data folder (/data, where the preference store lives) is kept in the page's IndexedDB: it is
// loaded before main() runs and copied back after each write (Module.kerbPersist, called by the store).
// The content is the pack in kerbside.data, mounted by the game at /kerbside.pack. The page's address
// may add arguments: kerbside.html?args=--level%201%20--autopilot
Module.arguments = ['--verbose', '--gles', '--content', '/kerbside.pack', '--data-dir', '/data'].concat(
  (new URLSearchParams(location.search).get('args') || '').split(' ').filter(function (a) { return a; }));

Module.preRun = (Module.preRun || []).concat(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('kerbside-data');
  FS.syncfs(true, function (error) {
    if (error) console.error('kerbside: the saved data cannot be read (' + error + '); starting afresh');
    removeRunDependency('kerbside-data');
  });
});

(function () {
  var saving = false, again = false;
  Module.kerbPersist = function () {
    if (saving) {
      again = true;
      return;
    }
    saving = true;
    FS.syncfs(false, function (error) {
      saving = false;
      if (error) console.error('kerbside: the data cannot be saved in the browser (' + error + ')');
      else console.log('kerbside: data saved in the browser');
      if (again) {
        again = false;
        Module.kerbPersist();
      }
    });
  };
})();
