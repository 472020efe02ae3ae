/* Makes chosen file operations of a program fail, for the tests of how the
 * program behaves when a disk fills up or goes bad while it writes. Loaded
 * with LD_PRELOAD and steered by the environment:
 *
 *   AV_FAULT_FILE   a file-name pattern (fnmatch, matched against the last
 *                   component of the path): only files opened for writing
 *                   under such a name are touched
 *   AV_FAULT_CALL   which operation fails: write (write, writev, pwrite,
 *                   fwrite, fputs, fputc, putc), fsync (fsync, fdatasync),
 *                   close (close, fclose; the descriptor is released all the
 *                   same, as the kernel does) or rename (rename, renameat,
 *                   renameat2; the pattern is matched against either name,
 *                   and nothing is moved)
 *   AV_FAULT_NTH    the first call of that kind on a matching file that
 *                   fails, counted from 1 (default 1)
 *   AV_FAULT_TIMES  how many calls fail from there on; 0 for all (default 1)
 *   AV_FAULT_ERRNO  the error: ENOSPC (default), EIO, EDQUOT, EFBIG, EROFS,
 *                   EACCES or a number
 *   AV_FAULT_LOG    a file that gets one line "CALL NAME" for every failure
 *                   made, so a test knows the fault was really met
 *
 * A failed write writes nothing. Without AV_FAULT_FILE and AV_FAULT_CALL the
 * shim only passes every call on. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

enum fault_call { FAULT_NONE, FAULT_WRITE, FAULT_FSYNC, FAULT_CLOSE, FAULT_RENAME };

/* Descriptors above this are never tracked; the program keeps few files open. */
#define MAX_TRACKED_FD 4096
#define MAX_NAME 256

static pthread_once_t config_once = PTHREAD_ONCE_INIT;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static const char* pattern;
static enum fault_call fault_call = FAULT_NONE;
static long first_failing = 1, failing_count = 1, calls_seen;
static int fault_errno = ENOSPC;
static const char* log_path;
/* The name each tracked descriptor was opened under; empty when untracked. */
static char tracked[MAX_TRACKED_FD][MAX_NAME];

/* The next definitions of the functions this shim replaces. */
static int (*real_open)(const char*, int, ...);
static int (*real_open64)(const char*, int, ...);
static int (*real_openat)(int, const char*, int, ...);
static int (*real_openat64)(int, const char*, int, ...);
static int (*real_creat)(const char*, mode_t);
static int (*real_creat64)(const char*, mode_t);
static FILE* (*real_fopen)(const char*, const char*);
static FILE* (*real_fopen64)(const char*, const char*);
static ssize_t (*real_write)(int, const void*, size_t);
static ssize_t (*real_writev)(int, const struct iovec*, int);
static ssize_t (*real_pwrite)(int, const void*, size_t, off_t);
static ssize_t (*real_pwrite64)(int, const void*, size_t, off_t);
static size_t (*real_fwrite)(const void*, size_t, size_t, FILE*);
static int (*real_fputs)(const char*, FILE*);
static int (*real_fputc)(int, FILE*);
static int (*real_putc)(int, FILE*);
static int (*real_fsync)(int);
static int (*real_fdatasync)(int);
static int (*real_close)(int);
static int (*real_fclose)(FILE*);
static int (*real_rename)(const char*, const char*);
static int (*real_renameat)(int, const char*, int, const char*);
static int (*real_renameat2)(int, const char*, int, const char*, unsigned);

/* dlsym hands back an object pointer; POSIX guarantees it converts. */
#define RESOLVE(name) *(void**)(&real_##name) = dlsym(RTLD_NEXT, #name)

static int errno_from_name(const char* text) {
  static const struct {
    const char* name;
    int number;
  } names[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO},     {"EDQUOT", EDQUOT},
               {"EFBIG", EFBIG},   {"EROFS", EROFS}, {"EACCES", EACCES}};
  for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
    if (strcmp(text, names[i].name) == 0) return names[i].number;
  const int number = atoi(text);
  return number > 0 ? number : ENOSPC;
}

static void configure(void) {
  RESOLVE(open);
  RESOLVE(open64);
  RESOLVE(openat);
  RESOLVE(openat64);
  RESOLVE(creat);
  RESOLVE(creat64);
  RESOLVE(fopen);
  RESOLVE(fopen64);
  RESOLVE(write);
  RESOLVE(writev);
  RESOLVE(pwrite);
  RESOLVE(pwrite64);
  RESOLVE(fwrite);
  RESOLVE(fputs);
  RESOLVE(fputc);
  RESOLVE(putc);
  RESOLVE(fsync);
  RESOLVE(fdatasync);
  RESOLVE(close);
  RESOLVE(fclose);
  RESOLVE(rename);
  RESOLVE(renameat);
  RESOLVE(renameat2);

  pattern = getenv("AV_FAULT_FILE");
  const char* call = getenv("AV_FAULT_CALL");
  if (call != NULL) {
    if (strcmp(call, "write") == 0) fault_call = FAULT_WRITE;
    if (strcmp(call, "fsync") == 0) fault_call = FAULT_FSYNC;
    if (strcmp(call, "close") == 0) fault_call = FAULT_CLOSE;
    if (strcmp(call, "rename") == 0) fault_call = FAULT_RENAME;
  }
  if (pattern == NULL || *pattern == '\0') fault_call = FAULT_NONE;
  const char* text = getenv("AV_FAULT_NTH");
  if (text != NULL && atol(text) > 0) first_failing = atol(text);
  text = getenv("AV_FAULT_TIMES");
  if (text != NULL) failing_count = atol(text);
  text = getenv("AV_FAULT_ERRNO");
  if (text != NULL) fault_errno = errno_from_name(text);
  log_path = getenv("AV_FAULT_LOG");
}

static void init(void) { pthread_once(&config_once, configure); }

static int name_matches(const char* path) {
  if (path == NULL || fault_call == FAULT_NONE) return 0;
  const char* slash = strrchr(path, '/');
  return fnmatch(pattern, slash != NULL ? slash + 1 : path, 0) == 0;
}

/* Remembers whether `fd`, just opened on `path`, is one to make fail. */
static void track(int fd, const char* path, int for_writing) {
  if (fd < 0 || fd >= MAX_TRACKED_FD || fault_call == FAULT_NONE) return;
  pthread_mutex_lock(&lock);
  if (for_writing && name_matches(path)) {
    const char* slash = strrchr(path, '/');
    snprintf(tracked[fd], MAX_NAME, "%s", slash != NULL ? slash + 1 : path);
  } else {
    tracked[fd][0] = '\0';
  }
  pthread_mutex_unlock(&lock);
}

static void untrack(int fd) {
  if (fd < 0 || fd >= MAX_TRACKED_FD) return;
  pthread_mutex_lock(&lock);
  tracked[fd][0] = '\0';
  pthread_mutex_unlock(&lock);
}

static void log_fault(const char* call, const char* name) {
  if (log_path == NULL) return;
  const int fd = real_open(log_path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  char line[MAX_NAME + 32];
  const int n = snprintf(line, sizeof line, "%s %s\n", call, name);
  if (n > 0) {
    ssize_t ignored = real_write(fd, line, (size_t)n);
    (void)ignored;
  }
  real_close(fd);
}

/* True when this call of kind `kind` on the file `name` is one to fail; it
 * is counted when the name matches. */
static int should_fail(enum fault_call kind, const char* call, const char* name) {
  if (kind != fault_call || name == NULL || name[0] == '\0') return 0;
  pthread_mutex_lock(&lock);
  const long n = ++calls_seen;
  const int fail = n >= first_failing && (failing_count == 0 || n < first_failing + failing_count);
  pthread_mutex_unlock(&lock);
  if (fail) log_fault(call, name);
  return fail;
}

/* The tracked name of a descriptor (copied, so a concurrent close cannot
 * change it under us); empty when it is not tracked. */
static const char* fd_name(int fd, char* buffer) {
  buffer[0] = '\0';
  if (fd < 0 || fd >= MAX_TRACKED_FD || fault_call == FAULT_NONE) return buffer;
  pthread_mutex_lock(&lock);
  memcpy(buffer, tracked[fd], MAX_NAME);
  pthread_mutex_unlock(&lock);
  return buffer;
}

static int fail_fd(enum fault_call kind, const char* call, int fd) {
  char name[MAX_NAME];
  return should_fail(kind, call, fd_name(fd, name));
}

static int fail_stream(const char* call, FILE* stream) {
  if (stream == NULL || fault_call != FAULT_WRITE) return 0;
  if (!fail_fd(FAULT_WRITE, call, fileno(stream))) return 0;
  /* As a write that failed inside the stream would: its error flag is set. */
  stream->_flags |= _IO_ERR_SEEN;
  errno = fault_errno;
  return 1;
}

static mode_t mode_argument(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(args, int) : 0;
}

int open(const char* path, int flags, ...) {
  init();
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_argument(flags, args);
  va_end(args);
  const int fd = real_open(path, flags, mode);
  track(fd, path, (flags & O_ACCMODE) != O_RDONLY);
  return fd;
}

int open64(const char* path, int flags, ...) {
  init();
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_argument(flags, args);
  va_end(args);
  const int fd = real_open64(path, flags, mode);
  track(fd, path, (flags & O_ACCMODE) != O_RDONLY);
  return fd;
}

int openat(int dir, const char* path, int flags, ...) {
  init();
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_argument(flags, args);
  va_end(args);
  const int fd = real_openat(dir, path, flags, mode);
  track(fd, path, (flags & O_ACCMODE) != O_RDONLY);
  return fd;
}

int openat64(int dir, const char* path, int flags, ...) {
  init();
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_argument(flags, args);
  va_end(args);
  const int fd = real_openat64(dir, path, flags, mode);
  track(fd, path, (flags & O_ACCMODE) != O_RDONLY);
  return fd;
}

int creat(const char* path, mode_t mode) {
  init();
  const int fd = real_creat(path, mode);
  track(fd, path, 1);
  return fd;
}

int creat64(const char* path, mode_t mode) {
  init();
  const int fd = real_creat64(path, mode);
  track(fd, path, 1);
  return fd;
}

FILE* fopen(const char* path, const char* mode) {
  init();
  FILE* stream = real_fopen(path, mode);
  if (stream != NULL) track(fileno(stream), path, strpbrk(mode, "wa+") != NULL);
  return stream;
}

FILE* fopen64(const char* path, const char* mode) {
  init();
  FILE* stream = real_fopen64(path, mode);
  if (stream != NULL) track(fileno(stream), path, strpbrk(mode, "wa+") != NULL);
  return stream;
}

ssize_t write(int fd, const void* data, size_t size) {
  init();
  if (size > 0 && fail_fd(FAULT_WRITE, "write", fd)) {
    errno = fault_errno;
    return -1;
  }
  return real_write(fd, data, size);
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
  init();
  if (count > 0 && fail_fd(FAULT_WRITE, "writev", fd)) {
    errno = fault_errno;
    return -1;
  }
  return real_writev(fd, parts, count);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  init();
  if (size > 0 && fail_fd(FAULT_WRITE, "pwrite", fd)) {
    errno = fault_errno;
    return -1;
  }
  return real_pwrite(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset) {
  init();
  if (size > 0 && fail_fd(FAULT_WRITE, "pwrite64", fd)) {
    errno = fault_errno;
    return -1;
  }
  return real_pwrite64(fd, data, size, offset);
}

size_t fwrite(const void* data, size_t size, size_t count, FILE* stream) {
  init();
  if (size > 0 && count > 0 && fail_stream("fwrite", stream)) return 0;
  return real_fwrite(data, size, count, stream);
}

int fputs(const char* text, FILE* stream) {
  init();
  if (text[0] != '\0' && fail_stream("fputs", stream)) return EOF;
  return real_fputs(text, stream);
}

int fputc(int c, FILE* stream) {
  init();
  if (fail_stream("fputc", stream)) return EOF;
  return real_fputc(c, stream);
}

int putc(int c, FILE* stream) {
  init();
  if (fail_stream("putc", stream)) return EOF;
  return real_putc(c, stream);
}

int fsync(int fd) {
  init();
  if (fail_fd(FAULT_FSYNC, "fsync", fd)) {
    errno = fault_errno;
    return -1;
  }
  return real_fsync(fd);
}

int fdatasync(int fd) {
  init();
  if (fail_fd(FAULT_FSYNC, "fdatasync", fd)) {
    errno = fault_errno;
    return -1;
  }
  return real_fdatasync(fd);
}

int close(int fd) {
  init();
  const int fail = fail_fd(FAULT_CLOSE, "close", fd);
  untrack(fd);
  const int result = real_close(fd);
  if (fail) {
    errno = fault_errno;
    return -1;
  }
  return result;
}

int fclose(FILE* stream) {
  init();
  const int fd = stream != NULL ? fileno(stream) : -1;
  const int fail = fail_fd(FAULT_CLOSE, "fclose", fd);
  untrack(fd);
  const int result = real_fclose(stream);
  if (fail) {
    errno = fault_errno;
    return EOF;
  }
  return result;
}

static int fail_rename(const char* call, const char* from, const char* to) {
  if (fault_call != FAULT_RENAME) return 0;
  const char* name = name_matches(from) ? from : name_matches(to) ? to : NULL;
  if (name == NULL) return 0;
  const char* slash = strrchr(name, '/');
  if (!should_fail(FAULT_RENAME, call, slash != NULL ? slash + 1 : name)) return 0;
  errno = fault_errno;
  return 1;
}

int rename(const char* from, const char* to) {
  init();
  if (fail_rename("rename", from, to)) return -1;
  return real_rename(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  init();
  if (fail_rename("renameat", from, to)) return -1;
  return real_renameat(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
  init();
  if (fail_rename("renameat2", from, to)) return -1;
  return real_renameat2(from_dir, from, to_dir, to, flags);
}
