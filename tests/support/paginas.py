"""What the browser journeys share."""

from selenium.common.exceptions import StaleElementReferenceException, WebDriverException


def replaced(element):
    """A wait condition: `element` (a page's <html>) belongs to a document no longer shown.

    While Chromium swaps documents, asking about a node of the old one may fail with "Node with
    given id does not belong to the document" instead of the usual stale-element error: both
    mean the page was left."""

    def left(_driver):
        try:
            element.is_enabled()
            return False
        except StaleElementReferenceException:
            return True
        except WebDriverException as error:
            if "does not belong to the document" in str(error):
                return True
            raise

    return left
