#!/usr/bin/env python3
"""Refuses a POSIX-only header or call in the kiosk's sources outside src/platform/posix/.

The kiosk is built for Windows too: every call to the operating system goes through
src/platform/, which has one file per system for what differs. Usage: posix_calls.py ROOT,
where ROOT holds src/ and app/. Prints each offending line and exits 1 if there is any.
"""
import pathlib
import re
import sys

# Headers that MSVC does not have.
HEADERS = re.compile(
    r'#\s*include\s*<\s*(dirent\.h|unistd\.h|sys/[^>]*|fcntl\.h|pthread\.h|poll\.h|dlfcn\.h|'
    r'pwd\.h|grp\.h|termios\.h|spawn\.h|semaphore\.h|netdb\.h|netinet/[^>]*|arpa/[^>]*|'
    r'syslog\.h|libgen\.h|fnmatch\.h|glob\.h|strings\.h|sched\.h|ifaddrs\.h|mqueue\.h|'
    r'aio\.h|utime\.h|wordexp\.h)\s*>')

# Calls whose names are the system's alone: refused however they are written, unless they are
# a member (x.fork(), x->fork()) or belong to a named scope (Foo::fork()).
ONLY_POSIX = (
    'opendir fdopendir readdir readdir_r closedir rewinddir scandir eventfd fork vfork execv '
    'execve execvp execvpe execl execlp execle pipe pipe2 mmap munmap mprotect msync dup2 '
    'waitpid getpid getppid getuid geteuid getgid setuid setgid setsid sysconf fsync '
    'fdatasync fcntl ioctl epoll_create epoll_create1 epoll_ctl epoll_wait inotify_init '
    'inotify_init1 inotify_add_watch usleep nanosleep clock_gettime readlink symlink realpath '
    'chown lchown lstat fstat isatty setenv unsetenv sigaction sigprocmask signalfd '
    'timerfd_create timerfd_settime dlopen dlsym dlclose syslog openlog mkstemp mkdtemp '
    'strcasecmp strncasecmp'
).split()
# Names a Qt class uses for its own members too: refused when called in the global scope (::open).
GLOBAL_ONLY = 'open close read write lseek stat access unlink rmdir mkdir chdir getcwd kill wait poll dup'.split()

CALLS = re.compile(
    r'(?<![\w.:>])(?:::\s*)?\b(' + '|'.join(ONLY_POSIX) + r'|posix_\w+)\s*\('
    r'|(?<![\w.:>])::\s*(' + '|'.join(GLOBAL_ONLY) + r')\s*\(')

COMMENTS_AND_TEXTS = re.compile(
    r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def blank(match):
    """Keeps a comment's or a text's line breaks, so that line numbers stay right."""
    return re.sub(r'[^\n]', ' ', match.group(0))


def main():
    root = pathlib.Path(sys.argv[1])
    allowed = root / 'src' / 'platform' / 'posix'
    found = []
    files = 0
    for folder in ('src', 'app'):
        for path in sorted((root / folder).rglob('*')):
            if path.suffix not in ('.cpp', '.h', '.hpp', '.cc') or allowed in path.parents:
                continue
            files += 1
            text = path.read_text(encoding='utf-8')
            # Headers are looked for before texts are blanked: an include's name is no text.
            code = COMMENTS_AND_TEXTS.sub(blank, text)
            for number, (line, bare) in enumerate(zip(text.splitlines(), code.splitlines()), 1):
                if HEADERS.search(line.split('//')[0]) or CALLS.search(bare):
                    found.append(f'{path.relative_to(root)}:{number}: {line.strip()}')
    if files == 0:
        print(f'no sources found under {root}/src and {root}/app', file=sys.stderr)
        return 1
    for line in found:
        print(line)
    if found:
        print(f'{len(found)} POSIX-only line(s) outside src/platform/posix/: '
              'put the call behind src/platform/ with a branch for each system', file=sys.stderr)
        return 1
    print(f'{files} files, no POSIX-only header or call outside src/platform/posix/')
    return 0


if __name__ == '__main__':
    sys.exit(main())
